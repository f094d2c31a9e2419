/*
 * Checks that a write beyond RLIMIT_FSIZE surfaces as an EFBIG failure from commit rather than
 * killing the process with SIGXFSZ, and that the failed commit leaves no file. It runs in a forked
 * child whose exit code reports the result.
 */
#include "TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kel;

TEST(TextFile, AWritePastTheFileSizeLimitFailsAndTheProgramGoesOn)
{
    // In a child process with the default action for the signal, as the program starts.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("press.kel"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        ReportFileSizeLimitAsWriteError();
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        TextOutFile out;
        if (!out.open(path))
            _exit(2);
        // 200 lines of at least 60 characters make some 12000 bytes, well past the 4096-byte
        // limit.
        for (int i = 0; i < 200; ++i)
            out.writeLine(QString(60, u'x'));
        const bool committed = out.commit();
        _exit(!committed && out.errorNumber() == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(QFile::exists(path));
}
