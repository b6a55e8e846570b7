// DOS names on host directories: the drive map, case-insensitive lookup,
// devices, text mode, critical errors, opens that never block on what is
// not a regular file, write permission, and the safe replacement of files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "platform/dosfs.h"
#include "platform/internal/devices.h"
#include "platform/internal/filestream.h"
#include "platform/internal/hostfile.h"
#include "platform/stream.h"
#include "support/env_var.h"
#include "support/file_size_limit.h"
#include "support/scratch_dir.h"
#include "support/vpc.h"

namespace vlr::platform {
namespace {

using testing::EnvVar;
using testing::ScratchDir;
using testing::WorkingDir;

// Maps C: to a scratch directory, so that DOS names are resolved against real host files that the
// tests can also write and read directly through dir. host, put and get wrap name lookup, writing
// and reading.
class DosFsTest : public ::testing::Test {
 protected:
  // Drives count from 0 for A: here, so 2 is C:.
  DosFsTest() { fs.map_drive(2, dir.path()); }

  // Cuts off the drive's root so that the expected names do not depend on where the scratch
  // directory lies. A failure becomes "error" and its number, which lets one table hold both
  // outcomes.
  std::string host(const char* name) {
    DosError err = kOk;
    std::optional<std::string> p = fs.host_path(name, &err);
    return p ? p->substr(fs.drive_root(2).size()) : "error " + std::to_string(err);
  }
  void put(const char* name, const std::string& bytes, OpenMode mode = OpenMode::write_binary) {
    StreamPtr s = fs.open(name, mode);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->write(bytes.data(), bytes.size()), bytes.size());
    // Written bytes may still sit in a buffer, so a write counts as done only when the close
    // succeeds too.
    ASSERT_TRUE(s->close());
  }
  std::string get(const char* name, OpenMode mode = OpenMode::read_binary) {
    StreamPtr s = fs.open(name, mode);
    // Tells a file that cannot be opened from an empty one, which gives an empty string.
    if (!s) return "<none>";
    std::string out;
    for (int c; (c = s->getc()) >= 0;) out += static_cast<char>(c);
    return out;
  }

  // Declared before fs, so the directory exists before the drive is mapped to it and is removed
  // only after fs is gone.
  ScratchDir dir;
  DosFs fs;
};

TEST(DosFsConfigure, DrivesFromEnvironment) {
  ScratchDir dir;
  dir.write("rel/.keep", "");
  WorkingDir cwd(dir.path());
  // The accepted entries show that drive letters may be small, may carry a colon, may end in a
  // slash that is cut, and may name a relative path. An entry without "=", one with an empty path
  // and one whose drive is no letter are skipped.
  EnvVar drives("VLRDRIVES", "a=/mnt/floppy/;D:=rel;bad;Q=;1=/x;E=/srv/e");
  DosFs fs;
  fs.configure();
  // Asked of the system after the change of directory, because a path through a symbolic link can
  // read back differently from the one given.
  std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(fs.drive_root(0), "/mnt/floppy");
  // C: is not in the list, so it falls back to the working directory.
  EXPECT_EQ(fs.drive_root(2), here);
  EXPECT_EQ(fs.drive_root(3), here + "/rel");
  EXPECT_EQ(fs.drive_root(4), "/srv/e");
  // B:, Q: and Z: have no usable entry, and an unmapped drive has an empty root.
  for (int d : {1, 16, 25}) EXPECT_EQ(fs.drive_root(d), "") << d;
  EXPECT_EQ(fs.current_drive(), 2);
  EXPECT_EQ(fs.current_directory(), "\\");
}

TEST(DosFsConfigure, CurrentDirectoryBelowMappedC) {
  ScratchDir dir;
  dir.write("Work/Sub/FILE.TXT", "x");
  dir.write("other/.keep", "");
  struct Case {
    std::string c_root;
    std::string cwd;
    const char* current;
  } cases[] = {
      {dir.path(), dir.path("Work/Sub"), "\\Work\\Sub\\"},
      {dir.path("Work"), dir.path("Work"), "\\"},
      {dir.path("other"), dir.path("Work/Sub"), "\\"},
  };
  for (const Case& c : cases) {
    WorkingDir cwd(c.cwd);
    EnvVar drives("VLRDRIVES", ("C=" + c.c_root).c_str());
    DosFs fs;
    fs.configure();
    EXPECT_EQ(fs.current_directory(), c.current) << c.cwd;
    // A second character means a directory below the root, which is the one case where file.txt
    // can be found by its bare name.
    if (c.current[1]) {
      EXPECT_TRUE(fs.exists("file.txt"));  // relative to the current directory
    }
  }
}

TEST(DosFsConfigure, CommandProcessorFallsBackIntoComspec) {
  ScratchDir dir;
  WorkingDir cwd(dir.path());
  EnvVar comspec("COMSPEC", nullptr);
  EnvVar shell("SHELL", "/bin/dash");
  // The object is gone after this statement, but configure works on the process environment, so
  // its effect can be checked afterwards.
  DosFs().configure();
  ASSERT_NE(std::getenv("COMSPEC"), nullptr);
  EXPECT_STREQ(std::getenv("COMSPEC"), "/bin/dash");
  ::setenv("COMSPEC", "/opt/own", 1);
  DosFs().configure();
  EXPECT_STREQ(std::getenv("COMSPEC"), "/opt/own");
}

TEST_F(DosFsTest, NamesResolveCaseInsensitivelyInsideTheDrive) {
  dir.write("Data/Cat.dir", "x");
  // Leading ".." steps stop at the root, so three of them from DATA still find DATA. A missing
  // last name is kept as typed, since it may be a file to create, while a missing directory before
  // it gives error 3. Unmapped and impossible drive letters both give error 15.
  struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"C:\\DATA\\CAT.DIR", "/Data/Cat.dir"},
      {"c:/data/cat.DIR", "/Data/Cat.dir"},
      {"C:DATA\\.\\CAT.DIR", "/Data/Cat.dir"},
      {"\\data\\\\cat.dir", "/Data/Cat.dir"},
      {"DATA\\..\\..\\..\\DATA\\CAT.DIR", "/Data/Cat.dir"},
      {"..\\..\\..\\PASSWD", "/PASSWD"},  // stays inside the drive
      {"..\\..\\ETC\\PASSWD", "error 3"},
      {"C:\\DATA\\NEW.DIR", "/Data/NEW.DIR"},
      {"C:\\", ""},
      {"C:", ""},
      {"C:\\NOPE\\CAT.DIR", "error 3"},
      {"C:\\DATA\\CAT.DIR\\X", "error 3"},  // a file is no directory
      {"Q:\\X", "error 15"},
      {"?:X", "error 15"},
  };
  for (const Case& c : cases) EXPECT_EQ(host(c.dos), c.host) << c.dos;
}

TEST_F(DosFsTest, NewFileKeepsItsNameUnlessOneDiffersOnlyInCase) {
  put("C:\\NewFile.Txt", "one");
  dir.write("report.txt", "old");
  // The name differs from report.txt only in case, so the existing file is rewritten under its own
  // spelling instead of a second one appearing beside it.
  put("C:\\REPORT.TXT", "new");
  EXPECT_EQ(dir.listing(), "NewFile.Txt report.txt");
  EXPECT_EQ(dir.read("report.txt"), "new");
  dir.write("README", "exact");
  dir.write("readme", "lower");
  // Neither name matches "ReadMe" exactly. Capitals come before small letters in byte order, so
  // README is taken.
  EXPECT_EQ(get("ReadMe"), "exact");  // the first in byte order
  EXPECT_EQ(get("readme"), "lower");  // an exact match wins
}

TEST_F(DosFsTest, OpenFailuresGiveDosErrors) {
  dir.write("Sub/.keep", "");
  // A missing file and a missing directory on the way to it give different errors. A directory
  // opened as a file is denied whichever way it is opened, and a drive that is not mapped is
  // refused before any lookup.
  struct Case {
    const char* name;
    OpenMode mode;
    DosError err;
  } cases[] = {
      {"MISSING.DIR", OpenMode::read_binary, kFileNotFound},
      {"MISSING.DIR", OpenMode::read_write_binary, kFileNotFound},
      {"NODIR\\NEW.DIR", OpenMode::write_binary, kPathNotFound},
      {"SUB", OpenMode::read_binary, kAccessDenied},
      {"SUB", OpenMode::write_binary, kAccessDenied},
      {"R:NEW.DIR", OpenMode::write_binary, kInvalidDrive},
  };
  for (const Case& c : cases) {
    DosError err = kOk;
    EXPECT_EQ(fs.open(c.name, c.mode, &err), nullptr) << c.name;
    EXPECT_EQ(err, c.err) << c.name;
  }
  // A directory does not count as an existing file.
  EXPECT_FALSE(fs.exists("SUB"));
  EXPECT_FALSE(fs.exists("MISSING.DIR"));
}

TEST_F(DosFsTest, TextModeDropsCrBeforeLfAndEndsAtCtrlZ) {
  dir.write("T.TXT", "a\r\nb\rc\r\n\r\r\nend\x1Atrailer");
  // Only a CR directly before an LF is dropped: the one in "b\rc" stays, and "\r\r\n" keeps its
  // first. Ctrl-Z ends the text, so the trailer is seen in binary mode alone.
  EXPECT_EQ(get("T.TXT", OpenMode::read_text), "a\nb\rc\n\r\nend");
  EXPECT_EQ(get("T.TXT"), "a\r\nb\rc\r\n\r\r\nend\x1Atrailer");
  put("W.TXT", "x\ny\n", OpenMode::write_text);
  put("W.TXT", "z\n", OpenMode::append_text);
  // On a host file, text mode writes a bare LF and adds no CR.
  EXPECT_EQ(dir.read("W.TXT"), "x\ny\nz\n");
}

TEST_F(DosFsTest, ReadWriteStreamSwitchesDirectionWithoutASeek) {
  dir.write("CAT.DIR", "ABCDEF");
  StreamPtr s = fs.open("cat.dir", OpenMode::read_write_binary);
  ASSERT_TRUE(s);
  char two[2];
  ASSERT_EQ(s->read(two, 2), 2u);
  // Reading AB leaves the position at 2, so xy replaces CD and the next read gives E. C stdio
  // would need a seek at each such change of direction; this stream has to manage without one.
  ASSERT_EQ(s->write("xy", 2), 2u);
  EXPECT_EQ(s->getc(), 'E');
  ASSERT_TRUE(s->seek(0, SEEK_SET));
  ASSERT_EQ(s->write("0", 1), 1u);
  EXPECT_EQ(s->tell(), 1);
  ASSERT_TRUE(s->close());
  EXPECT_EQ(dir.read("CAT.DIR"), "0BxyEF");
}

TEST_F(DosFsTest, ShortReadIsEndOfFileAndLostWritesFailTheClose) {
  dir.write("S.BIN", "abc");
  StreamPtr s = fs.open("S.BIN", OpenMode::read_binary);
  char buf[8];
  // Three bytes of the eight asked for are a plain end of file, so eof is set and error is not.
  EXPECT_EQ(s->read(buf, sizeof buf), 3u);
  EXPECT_TRUE(s->eof());
  EXPECT_FALSE(s->error());

  // Makes D:FULL reach the device /dev/full, where every write fails for lack of space.
  fs.map_drive(3, "/dev");
  StreamPtr full = fs.open("D:FULL", OpenMode::write_binary);
  ASSERT_TRUE(full);
  // The four bytes fit the buffer, so the write reports success and the loss comes out at the
  // close. A caller that ignores the result of close would miss it.
  EXPECT_EQ(full->write("lost", 4), 4u);  // buffered
  EXPECT_FALSE(full->close());
  EXPECT_FALSE(full->close());  // the same answer again
  EXPECT_TRUE(full->error());
}

TEST_F(DosFsTest, RemoveAndRename) {
  dir.write("A/One.Dir", "1");
  dir.write("B/two.dir", "2");
  // The existing target is replaced and keeps its own spelling, two.dir.
  EXPECT_EQ(fs.rename("A\\ONE.DIR", "B\\TWO.DIR"), kOk);  // replaces, across directories
  EXPECT_EQ(dir.listing("A"), "");
  EXPECT_EQ(dir.listing("B"), "two.dir");
  EXPECT_EQ(dir.read("B/two.dir"), "1");
  // Source and target are the same file here, so the new spelling has to be used as typed instead
  // of being matched back to the old one.
  EXPECT_EQ(fs.rename("B\\TWO.DIR", "B\\Two.Dir"), kOk);  // a change of case
  EXPECT_EQ(dir.listing("B"), "Two.Dir");
  EXPECT_EQ(fs.rename("B\\NONE", "B\\X"), kFileNotFound);
  EXPECT_EQ(fs.rename("B\\TWO.DIR", "B"), kAccessDenied);
  // A: lies inside C:'s directory on the same host disk. The rename is still refused, because the
  // two drive letters decide and not the host's file system.
  fs.map_drive(0, dir.path("A"));
  EXPECT_EQ(fs.rename("B\\TWO.DIR", "A:\\TWO.DIR"), kNotSameDevice);
  EXPECT_EQ(fs.remove("b\\two.dir"), kOk);
  EXPECT_EQ(fs.remove("b\\two.dir"), kFileNotFound);
  EXPECT_EQ(fs.remove("B"), kAccessDenied);
  EXPECT_EQ(dir.listing("B"), "");
}

TEST(DosDevices, NamesAnywhereInAnyCase) {
  // The device is found from the last part of the path, without drive, extension or closing colon.
  // That part must match as a whole, so PRNX is no device, and neither is a file below something
  // called PRN.
  struct Case {
    const char* name;
    Device device;
  } cases[] = {
      {"PRN", Device::printer},          {"prn:", Device::printer},  {"C:\\OUT\\Prn.Txt", Device::printer},
      {"LPT1", Device::printer},         {"C:PRN", Device::printer}, {"CON", Device::console},
      {"a:/x/con.dir", Device::console}, {"PRNX", Device::none},     {"XPRN", Device::none},
      {"PRN\\FILE", Device::none},       {"C:", Device::none},       {"", Device::none},
  };
  for (const Case& c : cases) EXPECT_EQ(device_named(c.name), c.device) << c.name;
}

// Needs the whole virtual PC and not just a DosFs, because the console device writes to its
// screen.
class DosDevicesOnPc : public testing::VirtualPcTest {};

TEST_F(DosDevicesOnPc, ConsoleAndPrinterOpenAsDevices) {
  ScratchDir dir;
  EnvVar printer("VLRPRINTER", dir.path("printed").c_str());
  DosFs& fs = pc().dos;
  fs.map_drive(2, dir.path());
  StreamPtr con = fs.open("con", OpenMode::write_text);
  ASSERT_TRUE(con);
  EXPECT_TRUE(con->is_device());
  con->puts("HELLO");
  EXPECT_EQ(row_trimmed(0), "HELLO");
  // Console output works, but reading the console as a file gives end of file at once.
  EXPECT_EQ(con->getc(), -1);

  StreamPtr prn = fs.open("PRN", OpenMode::write_text);
  ASSERT_TRUE(prn);
  prn->puts("a\nb\n");
  EXPECT_TRUE(prn->close());
  // The printer gets a CR before every LF, unlike a text file on disk.
  EXPECT_EQ(dir.read("printed"), "a\r\nb\r\n");

  // Reading the printer (an existence test) starts no print job.
  EXPECT_TRUE(fs.exists("PRN"));
  StreamPtr probe = fs.open("PRN", OpenMode::read_binary);
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->getc(), -1);
  // A stream opened for reading refuses output, so the printed file stays as the first job left
  // it.
  EXPECT_FALSE(probe->putc('x'));
  EXPECT_EQ(dir.read("printed"), "a\r\nb\r\n");
  EXPECT_EQ(fs.remove("PRN"), kAccessDenied);
}

TEST_F(DosFsTest, FreeSpaceAndDriveErrors) {
  // Starts at 1 so that the 0 expected below must have been written by the call.
  std::uint16_t status = 1;
  // Here 0 means the current drive and letters count from 1, one more than in map_drive, where C:
  // is 2.
  EXPECT_GT(fs.free_space(0, &status), 0u);
  EXPECT_EQ(status, 0);
  EXPECT_GT(fs.free_space(3, &status), 0u);  // 3 = C:
  EXPECT_EQ(status, 0);
  fs.install_critical_hook();
  fs.free_space(17, &status);  // Q: is not mapped
  // A drive that does not exist is reported through the status alone; even with the hook installed
  // it is no critical error. 27 is treated the same way, being one past Z:.
  EXPECT_EQ(status, 0xFFFF);
  EXPECT_FALSE(fs.critical_error());
  fs.free_space(27, &status);
  EXPECT_EQ(status, 0xFFFF);
  fs.remove_critical_hook();
}

TEST_F(DosFsTest, UnreadableMappedDriveIsACriticalError) {
  dir.write("plain", "not a directory");
  // Two ways for a mapped drive to be unreadable: its directory is missing, or its root is a plain
  // file.
  for (std::string root : {dir.path("missing"), dir.path("plain")}) {
    fs.map_drive(0, root);
    fs.install_critical_hook();  // clears the flag
    // Installing clears the flag left by the round before; removing the hook again gives the first
    // call its state without one.
    fs.remove_critical_hook();
    std::uint16_t status = 0;
    fs.free_space(1, &status);  // without the hook: fails, no flag
    EXPECT_EQ(status, kNotReady) << root;
    EXPECT_FALSE(fs.critical_error());

    fs.install_critical_hook();
    EXPECT_EQ(fs.free_space(1, &status), 0u);
    EXPECT_EQ(status, kNotReady);
    EXPECT_TRUE(fs.critical_error()) << root;
    fs.install_critical_hook();  // installing clears the flag
    EXPECT_FALSE(fs.critical_error());
    DosError err = kOk;
    // Opening a file raises the same error and flag as asking for free space, so both routes into
    // the drive are covered.
    EXPECT_EQ(fs.open("A:\\CAT.DIR", OpenMode::read_binary, &err), nullptr);
    EXPECT_EQ(err, kNotReady);
    EXPECT_TRUE(fs.critical_error());
    fs.remove_critical_hook();
  }
  // The disk is inserted: the retry succeeds.
  std::filesystem::create_directory(dir.path("missing"));
  // A: still points at the plain file from the last round, so it is mapped again to the directory
  // that now exists.
  fs.map_drive(0, dir.path("missing"));
  fs.install_critical_hook();
  std::uint16_t status = 1;
  fs.free_space(1, &status);
  EXPECT_FALSE(fs.critical_error());
  EXPECT_EQ(status, 0);
}

// Opens `name` on another thread and gives it up to 5 s; a FIFO's open
// that blocks is then released by opening the other end.
::testing::AssertionResult refused_without_blocking(DosFs& fs, const std::string& name, OpenMode mode,
                                                    const std::string& host_path) {
  // The other thread writes this variable, so no return may be reached before that thread is done.
  // The timeout path waits for it, and the normal path has already seen it ready.
  DosError err = kOk;
  // The async policy forces a real thread. A deferred call would not run until the result was
  // asked for, and the timeout below could not work.
  auto open = std::async(std::launch::async, [&] { return fs.open(name, mode, &err); });
  if (open.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // A blocked FIFO open waits for its other end, so the opposite direction is opened here,
    // without blocking itself. Otherwise the wait below, and the future's destructor as well,
    // would hang the whole test.
    const int other_end = ::open(host_path.c_str(), (is_read_mode(mode) ? O_WRONLY : O_RDONLY) | O_NONBLOCK);
    open.wait();
    // Closed only after the wait, so that the other end is still there while the blocked open
    // completes.
    if (other_end >= 0) ::close(other_end);
    return ::testing::AssertionFailure() << name << " blocked";
  }
  if (open.get() != nullptr) return ::testing::AssertionFailure() << name << " opened";
  if (err != kAccessDenied) return ::testing::AssertionFailure() << name << ": error " << err;
  return ::testing::AssertionSuccess();
}

TEST_F(DosFsTest, WhatIsNotARegularFileIsRefusedWithoutBlocking) {
  ASSERT_EQ(::mkfifo(dir.path("Pipe.Dir").c_str(), 0644), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sock_path = dir.path("Sock.Dir");
  // sun_path is a small fixed array. The strict comparison leaves room for the closing zero that
  // strcpy adds.
  ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, sock_path.c_str());
  // Binding is what creates the socket's entry in the directory.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  fs.map_drive(3, "/dev");
  const struct {
    const char* name;
    std::string host;
  } files[] = {{"PIPE.DIR", dir.path("Pipe.Dir")}, {"SOCK.DIR", sock_path}, {"D:\\NULL", "/dev/null"}};
  for (const auto& f : files) {
    for (OpenMode mode : {OpenMode::read_binary, OpenMode::read_text, OpenMode::read_write_binary})
      EXPECT_TRUE(refused_without_blocking(fs, f.name, mode, f.host)) << "mode " << static_cast<int>(mode);
    // Writing: a FIFO without a reader and a socket cannot be opened, and
    // the safe writer replaces none of them.
    if (f.host != "/dev/null") {
      for (OpenMode mode : {OpenMode::write_binary, OpenMode::append_text})
        EXPECT_TRUE(refused_without_blocking(fs, f.name, mode, f.host)) << "mode " << static_cast<int>(mode);
    }
    DosError err = kOk;
    // The safe writer refuses /dev/null as well, although the plain write modes are not tried on
    // it above. Replacing means putting a new file in its place, which would destroy a device.
    EXPECT_EQ(fs.open_replacing(f.name, OpenMode::write_binary, &err), nullptr) << f.name;
    EXPECT_EQ(err, kAccessDenied) << f.name;
  }
  ::close(sock);
  EXPECT_TRUE(std::filesystem::is_fifo(dir.path("Pipe.Dir")));
  // Run as the superuser, a replacing writer could really have turned the device into a regular
  // file.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(WritePermission, BitsAsTheUserMeetsThem) {
  constexpr uid_t kOwner = 1000, kOther = 1001;
  constexpr gid_t kGroup = 100, kOtherGroup = 200;
  // Just one set of bits counts: the owner's for the owner, else the group's for a member, else
  // the others'. An owner facing 0446 is refused although everyone else may write, and so is a
  // group member facing 0646. The superuser needs a write bit in any of the three places, so 0600
  // passes and 0444 does not.
  const struct {
    const char* what;
    mode_t mode;
    Credential who;
    bool may;
  } cases[] = {
      {"owner, owner may write", 0644, {kOwner, kOtherGroup, {}}, true},
      {"owner, only others may write", 0446, {kOwner, kGroup, {}}, false},
      {"group member, group may write", 0464, {kOther, kGroup, {}}, true},
      {"supplementary group, group may write", 0460, {kOther, kOtherGroup, {kGroup}}, true},
      {"group member, only others may write", 0646, {kOther, kGroup, {}}, false},
      {"other, others may write", 0602, {kOther, kOtherGroup, {}}, true},
      {"other, owner and group may write", 0664, {kOther, kOtherGroup, {}}, false},
      {"superuser, anyone may write", 0600, {0, 0, {}}, true},
      {"superuser, nobody may write", 0444, {0, 0, {}}, false},
  };
  for (const auto& c : cases) {
    // The stat record is filled in by hand, so the rules can be tried for any user without
    // creating files or changing identity.
    struct stat st {};
    st.st_mode = S_IFREG | c.mode;
    st.st_uid = kOwner;
    st.st_gid = kGroup;
    EXPECT_EQ(may_write(st, c.who), c.may) << c.what;
  }
}

TEST_F(DosFsTest, AFileNobodyMayWriteIsNotOpenedForWriting) {
  // Read-only for everyone: refused as the effective user, root included.
  dir.write("Locked.Cnf", "kept");
  ::chmod(dir.path("Locked.Cnf").c_str(), 0444);
  for (OpenMode mode :
       {OpenMode::write_binary, OpenMode::write_text, OpenMode::read_write_binary, OpenMode::append_text}) {
    DosError err = kOk;
    EXPECT_EQ(fs.open("LOCKED.CNF", mode, &err), nullptr) << static_cast<int>(mode);
    EXPECT_EQ(err, kAccessDenied);
  }
  // The write modes would have emptied the file on opening it, so the old text shows that the
  // refusal came first.
  EXPECT_EQ(get("LOCKED.CNF"), "kept");
}

// Each test starts with Cat.Dir holding known text and the permissions 0640, so that both a file
// left alone and permissions carried over to its replacement can be recognised.
class SafeReplaceTest : public DosFsTest {
 protected:
  void SetUp() override {
    dir.write("Cat.Dir", "old contents");
    ::chmod(dir.path("Cat.Dir").c_str(), 0640);
  }
};

TEST_F(SafeReplaceTest, CloseReplacesTheFileKeepingItsPermissions) {
  StreamPtr s = fs.open_replacing("C:\\CAT.DIR", OpenMode::write_binary);
  ASSERT_TRUE(s);
  s->puts("new");
  EXPECT_EQ(dir.read("Cat.Dir"), "old contents");  // untouched while writing
  EXPECT_TRUE(s->close());
  EXPECT_EQ(dir.read("Cat.Dir"), "new");
  // Nothing but the target may remain: a working file left behind would show up in this listing.
  EXPECT_EQ(dir.listing(), "Cat.Dir");
  EXPECT_EQ(
      std::filesystem::status(dir.path("Cat.Dir")).permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  // With no old file to replace, the same call simply creates the new one.
  StreamPtr fresh = fs.open_replacing("NEW.CNF", OpenMode::write_text);
  ASSERT_TRUE(fresh);
  fresh->puts("cnf\n");
  EXPECT_TRUE(fresh->close());
  EXPECT_EQ(dir.read("NEW.CNF"), "cnf\n");
}

TEST_F(SafeReplaceTest, AbandonedStreamLeavesTheOldFile) {
  {
    StreamPtr s = fs.open_replacing("cat.dir", OpenMode::write_binary);
    ASSERT_TRUE(s);
    // The stream is destroyed at the end of the block without a close. That counts as giving up,
    // so what was written is thrown away.
    s->puts("half a catalog");
  }
  EXPECT_EQ(dir.read("Cat.Dir"), "old contents");
  EXPECT_EQ(dir.listing(), "Cat.Dir");
}

TEST_F(SafeReplaceTest, FailedWriteLeavesTheOldFile) {
  // Starts as true so that the later check fails unless close really reported the error. It is
  // declared outside the block so that the checks run once the size limit is lifted.
  bool closed = true;
  {
    // A file size limit makes the writes fail as a full disk would.
    testing::FileSizeLimit full_disk(4096);
    StreamPtr s = fs.open_replacing("CAT.DIR", OpenMode::write_binary);
    ASSERT_TRUE(s);
    std::string big(100000, 'x');
    // The result is not checked, because buffering decides how much seems to be written. The close
    // gives the final answer.
    s->write(big.data(), big.size());
    closed = s->close();
  }
  EXPECT_FALSE(closed);
  EXPECT_EQ(dir.read("Cat.Dir"), "old contents");
  EXPECT_EQ(dir.listing(), "Cat.Dir");
}

TEST_F(SafeReplaceTest, ATargetNobodyMayWriteIsRefusedAndLeftAlone) {
  ::chmod(dir.path("Cat.Dir").c_str(), 0444);
  DosError err = kOk;
  EXPECT_EQ(fs.open_replacing("CAT.DIR", OpenMode::write_binary, &err), nullptr);
  EXPECT_EQ(err, kAccessDenied);
  EXPECT_EQ(dir.read("Cat.Dir"), "old contents");
  EXPECT_EQ(dir.listing(), "Cat.Dir");
}

TEST_F(SafeReplaceTest, ASymbolicLinkIsSavedThroughAndStays) {
  std::filesystem::create_directory(dir.path("real"));
  std::filesystem::rename(dir.path("Cat.Dir"), dir.path("real/Cat.Dir"));
  // The link's target is relative, so it has to be resolved from the directory that holds the
  // link.
  std::filesystem::create_symlink("real/Cat.Dir", dir.path("Cat.Dir"));
  std::filesystem::create_symlink("Cat.Dir", dir.path("Second.Dir"));  // a link to the link
  for (const char* name : {"CAT.DIR", "SECOND.DIR"}) {
    StreamPtr s = fs.open_replacing(name, OpenMode::write_binary);
    ASSERT_TRUE(s) << name;
    // Each round writes its own name, so the second cannot pass on the contents left by the first.
    s->puts(name);
    ASSERT_TRUE(s->close()) << name;
    EXPECT_EQ(dir.read("real/Cat.Dir"), name);
    // Moving a finished file onto the name itself would replace the link. The links have to be
    // followed first, so that the file in real is the one replaced.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("Cat.Dir")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("Second.Dir")));
    EXPECT_EQ(
        std::filesystem::status(dir.path("real/Cat.Dir")).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  }
  // No working file may be left in the target's directory, nor beside the links.
  EXPECT_EQ(dir.listing("real"), "Cat.Dir");
  EXPECT_EQ(dir.listing(), "Cat.Dir Second.Dir real");
}

TEST_F(SafeReplaceTest, ALinkToANewFileCreatesItAndALoopIsRefused) {
  // The link points to a file that does not exist yet. Saving creates that file and keeps the
  // link.
  std::filesystem::create_symlink("Made.Cnf", dir.path("Link.Cnf"));
  StreamPtr s = fs.open_replacing("LINK.CNF", OpenMode::write_binary);
  ASSERT_TRUE(s);
  s->puts("made");
  ASSERT_TRUE(s->close());
  EXPECT_EQ(dir.read("Made.Cnf"), "made");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path("Link.Cnf")));

  // Two links that point at each other lead to no file, so following them must give up with an
  // error instead of going round forever.
  std::filesystem::create_symlink("Loop.B", dir.path("Loop.A"));
  std::filesystem::create_symlink("Loop.A", dir.path("Loop.B"));
  DosError err = kOk;
  EXPECT_EQ(fs.open_replacing("LOOP.A", OpenMode::write_binary, &err), nullptr);
  EXPECT_EQ(err, kAccessDenied);
}

TEST_F(SafeReplaceTest, BackupIsMadeOnlyWhenTheNewFileIsComplete) {
  dir.write("cat.bak", "older backup");
  {
    // Given up before a close, so neither the target nor the older backup may change.
    StreamPtr abandoned = fs.open_replacing_keeping("CAT.DIR", "CAT.BAK", nullptr);
    ASSERT_TRUE(abandoned);
    abandoned->puts("half");
  }
  EXPECT_EQ(dir.listing(), "Cat.Dir cat.bak");
  EXPECT_EQ(dir.read("cat.bak"), "older backup");

  // Set to a failure beforehand, so that the none expected after the close must have been stored
  // by it.
  ReplaceFailure failure = ReplaceFailure::data;
  StreamPtr s = fs.open_replacing_keeping("CAT.DIR", "CAT.BAK", &failure);
  ASSERT_TRUE(s);
  s->puts("new");
  EXPECT_EQ(dir.read("Cat.Dir"), "old contents");
  EXPECT_TRUE(s->close());
  EXPECT_EQ(failure, ReplaceFailure::none);
  EXPECT_EQ(dir.listing(), "Cat.Dir cat.bak");
  EXPECT_EQ(dir.read("Cat.Dir"), "new");
  // After the close the backup holds the text that the target had before, under the existing
  // spelling cat.bak.
  EXPECT_EQ(dir.read("cat.bak"), "old contents");

  // A new target has nothing to keep: the backup stays as it is.
  StreamPtr fresh = fs.open_replacing_keeping("NEW.DIR", "CAT.BAK", nullptr);
  ASSERT_TRUE(fresh);
  fresh->puts("fresh");
  EXPECT_TRUE(fresh->close());
  EXPECT_EQ(dir.read("cat.bak"), "old contents");
  EXPECT_EQ(dir.read("NEW.DIR"), "fresh");
}

TEST_F(SafeReplaceTest, BackupFailuresLeaveTheTargetAsItWas) {
  // A directory that is not empty cannot be erased like a file, so the step that clears the old
  // backup fails.
  std::filesystem::create_directories(dir.path("CAT.BAK/inside"));
  ReplaceFailure failure = ReplaceFailure::none;
  StreamPtr s = fs.open_replacing_keeping("CAT.DIR", "CAT.BAK", &failure);
  ASSERT_TRUE(s);
  s->puts("new");
  EXPECT_FALSE(s->close());
  // The stream opened and took its data without trouble; the backup is handled only in the close,
  // and that is where the reason is stored.
  EXPECT_EQ(failure, ReplaceFailure::erase_backup);
  EXPECT_EQ(dir.read("Cat.Dir"), "old contents");
  EXPECT_EQ(dir.listing(), "CAT.BAK Cat.Dir");

  bool closed = true;
  {
    testing::FileSizeLimit full_disk(4096);
    StreamPtr big = fs.open_replacing_keeping("CAT.DIR", "OTHER.BAK", &failure);
    ASSERT_TRUE(big);
    std::string bytes(100000, 'x');
    big->write(bytes.data(), bytes.size());
    closed = big->close();
  }
  EXPECT_FALSE(closed);
  // The data fails before the backup is touched, so OTHER.BAK never appears in the listing below.
  EXPECT_EQ(failure, ReplaceFailure::data);
  EXPECT_EQ(dir.read("Cat.Dir"), "old contents");
  EXPECT_EQ(dir.listing(), "CAT.BAK Cat.Dir");

  DosError err = kOk;
  // A device has no old contents to keep and cannot be replaced, so the open itself is denied.
  EXPECT_EQ(fs.open_replacing_keeping("PRN", "CAT.BAK", nullptr, &err), nullptr);
  EXPECT_EQ(err, kAccessDenied);
}

TEST_F(SafeReplaceTest, ErrorsAsForOpen) {
  DosError err = kOk;
  EXPECT_EQ(fs.open_replacing("NODIR\\X.DIR", OpenMode::write_binary, &err), nullptr);
  EXPECT_EQ(err, kPathNotFound);
  EXPECT_EQ(fs.open_replacing("Q:X.DIR", OpenMode::write_binary, &err), nullptr);
  EXPECT_EQ(err, kInvalidDrive);
}

}  // namespace
}  // namespace vlr::platform
