// The help compiler as a command: exit codes, messages with line numbers, files left alone on
// failure, and an output the help reader takes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/cp866.h"
#include "platform/services/helpfile.h"

namespace fs = std::filesystem;

namespace {

class SvcHelpc : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/helpcXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    static void Spit(const fs::path& p, std::string_view s) { std::ofstream(p, std::ios::binary) << s; }
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Runs helpc with the arguments; returns its exit code, its standard error in `err`.
    int helpc(const std::string& args) {
        std::string cmd = std::string("'") + HELPC_PATH + "' " + args + " 2>'" + (dir / "err").string() + "'";
        int st = std::system(cmd.c_str());
        err = Slurp(dir / "err");
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::string q(const char* name) { return "'" + (dir / name).string() + "'"; }

    fs::path dir;
    std::string err;
};

}  // namespace

TEST_F(SvcHelpc, CompilesSourceAndHeader) {
    Spit(dir / "src.txt", ".topic hcStart = 1\nНачало: {файлы:hcFiles}.\n.topic hcFiles = 2\nФайлы.\n");
    ASSERT_EQ(helpc("--header " + q("hc.h") + " " + q("src.txt") + " " + q("MIBHLP.HLP")), 0) << err;
    EXPECT_EQ(Slurp(dir / "hc.h").find("inline constexpr uint16_t hcFiles = 2;") != std::string::npos, true);

    svc::HelpFile hf(std::make_unique<svc::FileStream>(dir / "MIBHLP.HLP", svc::FileMode::Read));
    ASSERT_TRUE(hf.ok());
    auto start = hf.getTopic(1);
    ASSERT_EQ(start->crossRefs.size(), 1u);
    auto files = hf.getTopic(start->crossRefs[0].context);
    EXPECT_EQ(files->paragraphs.at(0).text, "Файлы."_cp);
}

TEST_F(SvcHelpc, ErrorsLeaveTheOldFileAlone) {
    Spit(dir / "MIBHLP.HLP", "old");
    Spit(dir / "bad.txt", ".topic a = 1\nok\n{see:missing}\n.topic b = 1\n");
    EXPECT_EQ(helpc(q("bad.txt") + " " + q("MIBHLP.HLP")), 1);
    EXPECT_NE(err.find("bad.txt:3: cross-reference to missing"), std::string::npos) << err;
    EXPECT_NE(err.find("bad.txt:4: context number 1 is used twice"), std::string::npos) << err;
    EXPECT_EQ(Slurp(dir / "MIBHLP.HLP"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);  // no leftovers

    EXPECT_EQ(helpc(q("none.txt") + " " + q("out.hlp")), 1);
    Spit(dir / "ok.txt", ".topic a = 1\n");
    EXPECT_EQ(helpc(q("ok.txt") + " " + q("nodir/out.hlp")), 1);
    EXPECT_NE(err.find("cannot write"), std::string::npos);
    EXPECT_EQ(helpc(q("ok.txt")), 2);  // a wrong command line
}
