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

}  // namespace pagefold
