#pragma once
// Runs part of a test as a user other than root: permissions mean nothing
// to root, so a test of what a user may not write needs someone else.
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testuser {

// Runs Body in a child process, as the user "nobody" when the tests run as
// root and as the tests' own user otherwise; the child's exit code (Body's
// result), or -1 with Why set when that cannot be done. Body may use only
// what a forked child may: no threads, no event loop.
int RunAsOtherUser(const std::function<int()>& Body, std::string& Why);

// The same as the user Uid with the group Gid and the further Groups
// (numbers: no account need exist), which only root can become; -1 with
// Why set when the tests do not run as root.
int RunAsIds(uid_t Uid, gid_t Gid, const std::vector<gid_t>& Groups, const std::function<int()>& Body,
             std::string& Why);

// The system's accounts as a child sees them: besides the system's own,
// these users (name, number, group) and groups (name, number, members),
// in a mount namespace of the child's own (which takes root), for a case
// where the code asks the system who a user is and which groups they are
// in.
struct TAccount {
    std::string Name;
    uid_t Uid;
    gid_t Gid;
};
struct TGroupAccount {
    std::string Name;
    gid_t Gid;
    std::vector<std::string> Members;
};
struct TAccounts {
    std::vector<TAccount> Users;
    std::vector<TGroupAccount> Groups;
};
// RunAsIds where the system knows Accounts.
int RunAsIdsKnown(uid_t Uid, gid_t Gid, const std::vector<gid_t>& Groups, const TAccounts& Accounts,
                  const std::function<int()>& Body, std::string& Why);

// The same in a network namespace the child makes for itself (which takes
// root), holding only its loopback, up: no other address has a route
// there. Body runs as root, or as the other user when AsOtherUser is set.
int RunInOwnNetwork(const std::function<int()>& Body, bool AsOtherUser, std::string& Why);

// The same in a PID namespace the child makes for itself (which takes
// root), with its own /proc: the system's table of locks there shows no
// process outside it. Body runs as the other user.
int RunInOwnPidNamespace(const std::function<int()>& Body, std::string& Why);

// For a case that needs the event loop, which a forked child may not run:
// runs the current case alone in a new process of this test program as the
// user "nobody" and takes the child's result as the case's (passed, failed
// with the child's output, or skipped with its reason). Call it when the
// tests run as root, and return.
void RunCaseAsOtherUser();

// The same in a mount namespace the child makes for itself (as root, or in
// a user namespace of its own), with a file system of Bytes bytes (a tmpfs)
// over the folder Folder, which Body can fill.
int RunOnSmallFileSystem(const std::string& Folder, long Bytes, const std::function<int()>& Body, std::string& Why);

// The same over a file system that keeps no extended attributes (a
// ramfs: no access lists), which only root can mount.
int RunOnFileSystemWithoutLists(const std::string& Folder, const std::function<int()>& Body, std::string& Why);

// A user who asks the kernel what they may do with a file.
struct TUser {
    const char* Name;
    uid_t Uid;
    gid_t Gid;
    std::vector<gid_t> Groups;
};

// Who may read, write and run (or enter) Path (native), as the kernel
// answers access() for each of Users, run as them: "name:rw-" and the
// like, one a user. A user that cannot be become fails the test.
std::string AccessMatrix(const std::string& Path, const std::vector<TUser>& Users);
// Whether User may read (Want 'r'), write ('w') or run ('x') by a matrix
// of AccessMatrix.
bool May(const std::string& Matrix, const TUser& User, char Want);

} // namespace testuser
