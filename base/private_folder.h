// Folders private to the user: owned by them, open to nobody else, reached
// without following a symlink. Files in them are opened relative to the
// folder's descriptor, so nobody can redirect them.
#pragma once

#include <string>

namespace pagefold {

// Opens the folder at `path` (made with mode 0700 first when `create` is set
// and it is missing). Returns its descriptor, or -1 when it is missing, a
// symlink, not a folder, not the user's, or open to group or others; then
// `problem`, when given, says which (empty for a folder that is missing).
int OpenPrivateFolder(const std::string& path, bool create, std::string* problem = nullptr);

// The file `name` in the private folder `folder` (a descriptor), opened with
// `flags` (never following a symlink) and required to be a regular file of
// the user's. Returns the descriptor, or -1, with `problem` as above.
int OpenPrivateFile(int folder, const char* name, int flags, int mode = 0600, std::string* problem = nullptr);

// The same, opened for reading.
int OpenPrivateFileToRead(int folder, const char* name, std::string* problem = nullptr);

// Makes the new file `name` in the private folder `folder`, for writing,
// with mode 0600; fails (-1, errno set) when anything stands at the name.
int CreatePrivateFile(int folder, const char* name);

// Removes the name `name` from the private folder `folder` (a link there
// goes, never what it leads to); the outcome is not reported.
void RemovePrivateName(int folder, const char* name);

// The user's own number (on Windows the account's security identifier),
// which names their private folders.
std::string UserNumber();

// The folder for the user's temporary files, without a trailing separator:
// ${TMPDIR:-/tmp}, or Windows' temporary folder of the user.
std::string UserTemporaryRoot();

// Makes a fresh private folder named `prefix` and six characters no other
// process can take in advance. Returns its path, or "" when none could be made.
std::string MakeFreshPrivateFolder(const std::string& prefix);

// Removes the private folder at `path` with everything directly in it; the
// outcome is not reported.
void RemovePrivateFolder(const std::string& path);

}  // namespace pagefold
