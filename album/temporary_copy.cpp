#include "album/temporary_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "base/errors.h"
#include "base/file_copy.h"
#include "base/file_descriptor.h"
#include "base/file_names.h"
#include "base/folder_listing.h"
#include "base/private_folder.h"
#include "base/program_end.h"

namespace pagefold {
namespace {

using Descriptor = FileDescriptor;

}  // namespace

std::string TemporaryRoot() { return UserTemporaryRoot(); }

namespace {

Descriptor OpenFolder(bool create) { return Descriptor(OpenPrivateFolder(PrivateFolderPath(), create)); }

}  // namespace

namespace {

// The private folder this process uses, chosen once for each temporary root.
struct ChosenFolder {
    std::string root;
    std::string path;
    bool fresh = false;  // made fresh beside the usual one: removed with the copy
};

ChosenFolder& Chosen() {
    static ChosenFolder chosen;
    return chosen;
}

}  // namespace

std::string PrivateFolderPath() {
    ChosenFolder& chosen = Chosen();
    const std::string root = TemporaryRoot();
    if (chosen.root == root && !chosen.path.empty()) return chosen.path;
    const std::string standard = PathIn(root, "pagefold-" + UserNumber());
    chosen = ChosenFolder{root, standard + kPathSeparator, false};
    if (FileDescriptor(OpenPrivateFolder(standard, true)).valid()) return chosen.path;
    // The usual name is taken by something we cannot trust (another user
    // may have made it first): a fresh private folder beside it instead. If
    // none can be made, the usual one stays, and opening it says what is wrong.
    if (const std::string fresh = MakeFreshPrivateFolder(standard + "."); !fresh.empty())
        chosen = ChosenFolder{root, fresh + kPathSeparator, true};
    return chosen.path;
}

std::string TemporaryCopyPath(const std::string& name) { return PrivateFolderPath() + name; }

std::string NewTemporaryCopyName() {
#ifdef _WIN32
    std::random_device random;
    char name[32];
    std::snprintf(name, sizeof name, "tmp-%08x%08x.pic", random(), random());
    return name;
#else
    return kTemporaryCopyName;
#endif
}

namespace {

// Copies of albums that ended without removing theirs. A copy still open
// by a running album cannot be removed (it is opened without sharing its
// deletion), so only the abandoned ones go.
void RemoveAbandonedCopies(int folder, const std::string& keep) {
#ifdef _WIN32
    std::vector<FolderEntry> entries;
    try {
        entries = ListFolder(PrivateFolderPath(), 0);
    } catch (const Exception&) {
        return;
    }
    for (const FolderEntry& entry : entries)
        if (entry.Name != keep && entry.Name.rfind("tmp-", 0) == 0 && LowerExtensionOf(entry.Name) == "pic")
            RemovePrivateName(folder, entry.Name.c_str());
#else
    (void)folder;
    (void)keep;
#endif
}

}  // namespace

std::string CopyToTemporaryCopy(const std::string& executable, const std::atomic<bool>* cancel,
                                const std::string& name) {
    std::string problem;
    const Descriptor folder(OpenPrivateFolder(PrivateFolderPath(), true, &problem));
    if (!folder.valid()) return problem;
    RemoveAbandonedCopies(folder.get(), name);
    // Whatever stands at the name goes first, so that a failed copy never
    // leaves an earlier album to be shown in its place. Removing a symlink or
    // a hard link touches only the name, never the file it leads to.
    RemovePrivateName(folder.get(), name.c_str());
    std::string why;
    const Descriptor source(OpenRegularFile(executable, why));
    if (!source.valid()) return "the album " + executable + " " + why;
    const Descriptor target(CreatePrivateFile(folder.get(), name.c_str()));
    if (!target.valid()) return std::string("the copy cannot be made (") + std::strerror(errno) + ")";
    why = CopyFileContents(source.get(), target.get(), cancel);
    if (!why.empty()) {
        RemovePrivateName(folder.get(), name.c_str());
        return "the copy failed (" + why + ")";
    }
    return "";
}

ReadOnlyFile OpenTemporaryCopy(const std::string& name) {
    std::string problem;
    const Descriptor folder(OpenPrivateFolder(PrivateFolderPath(), false, &problem));
    if (folder.valid()) {
        const int file = OpenPrivateFileToRead(folder.get(), name.c_str(), &problem);
        if (file >= 0) return ReadOnlyFile(file);
    }
    throw OpenError(TemporaryCopyPath(name), problem);
}

void DeleteTemporaryCopy(const std::string& name) {
    const Descriptor folder = OpenFolder(false);
    if (!folder.valid()) return;
    RemovePrivateName(folder.get(), name.c_str());
    if (!Chosen().fresh) return;
    // A fresh folder is this process's alone: it goes with everything in it.
    RemovePrivateFolder(Chosen().path);
}

}  // namespace pagefold
