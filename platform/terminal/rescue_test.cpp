// The rescue signals: the first only recorded, a second ending at once through the handler found
// before, the end by the recorded signal, and the handlers put back.
#include "platform/terminal/rescue.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `body` in a child; returns its wait status.
template <typename Body>
int InChild(Body body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// The handler in place before the rescue: what the terminal's is to it.
void FoundHandler(int) { ::_exit(42); }

TEST(RescueSignals, TheFirstSignalIsOnlyRecorded) {
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(sig);
        const int status = InChild([sig] {
            term::RescueSignals rescue;
            if (term::PendingRescueSignal() != 0) ::_exit(1);
            ::raise(sig);
            ::_exit(term::PendingRescueSignal() == sig ? 7 : 2);  // still running, and it knows
        });
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 7);
    }
}

TEST(RescueSignals, ASecondSignalEndsAtOnceThroughTheHandlerFoundBefore) {
    const int status = InChild([] {
        ::signal(SIGTERM, FoundHandler);
        term::RescueSignals rescue;
        ::raise(SIGHUP);
        ::raise(SIGTERM);  // during the rescue
        ::_exit(3);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
}

TEST(RescueSignals, TheSecondHangUpOfALostTerminalIsNoInsistence) {
    // The kernel's SIGHUP and the one the shell passes on to its jobs: the rescue still comes.
    const int status = InChild([] {
        ::signal(SIGHUP, FoundHandler);
        term::RescueSignals rescue;
        ::raise(SIGHUP);
        ::raise(SIGHUP);
        ::_exit(term::PendingRescueSignal() == SIGHUP ? 7 : 2);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(RescueSignals, TheEndIsByTheRecordedSignal) {
    // Through the handler found, when there is one; by the signal itself otherwise.
    int status = InChild([] {
        ::signal(SIGHUP, FoundHandler);
        term::RescueSignals rescue;
        ::raise(SIGHUP);
        term::EndByRescueSignal();
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
    status = InChild([] {
        ::signal(SIGTERM, SIG_DFL);
        term::RescueSignals rescue;
        ::raise(SIGTERM);
        term::EndByRescueSignal();
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST(RescueSignals, TheHandlersFoundArePutBack) {
    struct sigaction before {};
    ::sigaction(SIGHUP, nullptr, &before);
    {
        term::RescueSignals rescue;
        struct sigaction during {};
        ::sigaction(SIGHUP, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
