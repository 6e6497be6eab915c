// For the tests that need a file the user may read but not write: root may write every file,
// so under root such a test body runs in a child that has given root up (as nobody), and its
// failures fail the test. Anyone else runs the body as it is. The files it uses must be
// reachable by nobody (directories searchable, files readable).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace core {

template <typename Body>
void RunAsNobody(Body body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the body ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the body failed as nobody (see above)";
}

}  // namespace core
