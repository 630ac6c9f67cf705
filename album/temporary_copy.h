// The temporary copy of the running album, "tmp.pic" in a folder private to
// the user: ${TMPDIR:-/tmp}/pagefold-<uid>/, mode 0700. The folder is made
// when missing and refused when it is a symlink, not a folder, not owned by
// the user, or open to anyone else; then a fresh private folder made with
// mkdtemp beside it serves instead (pagefold-<uid>.XXXXXX, removed with the
// copy), so that another user who takes the name cannot lock albums out.
// Every file operation goes through the folder's descriptor and never
// follows a symlink, so no other local user can plant, redirect or read the
// copy.
#pragma once

#include <atomic>
#include <string>

#include "base/file_streams.h"

namespace pagefold {

inline constexpr const char* kTemporaryCopyName = "tmp.pic";

// The name of a new copy: "tmp.pic" on Linux, where one album runs for each
// user at a time; on Windows, where the system keeps the name of a file
// while it is open and a user's albums in two sessions share the temporary
// folder, "tmp-" and 16 random hexadecimal digits, ".pic", for each copy.
std::string NewTemporaryCopyName();

// The user's temporary folder (${TMPDIR:-/tmp} on Linux) without a trailing separator.
std::string TemporaryRoot();
// The private folder's path, ending in "/" (chosen once for each ${TMPDIR}).
std::string PrivateFolderPath();
std::string TemporaryCopyPath(const std::string& name = kTemporaryCopyName);

// Copies `executable` to the temporary copy `name`, replacing whatever stood
// at its name (a symlink there is removed, never followed). The new file has
// mode 0600. Returns "" when the copy was made, else what went wrong (with
// the system's reason); a failed copy leaves no file. On Windows the copies
// an earlier album left behind (one that crashed) go first, except those
// still open. `cancel`, once set, stops the copy between pieces as the
// program's end does.
std::string CopyToTemporaryCopy(const std::string& executable, const std::atomic<bool>* cancel = nullptr,
                                const std::string& name = kTemporaryCopyName);

// Opens the temporary copy `name` for reading. Raises "Cannot open file
// <path>" when it does not exist or is not a regular file owned by the user.
ReadOnlyFile OpenTemporaryCopy(const std::string& name = kTemporaryCopyName);

// Deletes the temporary copy `name` (and a fresh private folder with all in
// it); the outcome is not reported.
void DeleteTemporaryCopy(const std::string& name = kTemporaryCopyName);

}  // namespace pagefold
