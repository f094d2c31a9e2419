#pragma once
// The transfers' windows for tests: they record the wait window's lines, the progress window's
// messages and values, and the hourglass.
#include "FlashProgress.h"
#include "TransferWindows.h"

#include <QStringList>

#include <vector>

namespace kel::test {

class RecordingWait : public WaitNotice {
public:
    QStringList messages;
    int shows = 0;
    int closes = 0;
    bool shown = false;

    void setMessage(const QString& text) override { messages << text; }
    // The newest message, or a null string before any was set.
    QString message() const override { return messages.isEmpty() ? QString() : messages.last(); }
    void showWait() override
    {
        ++shows;
        shown = true;
    }
    void closeWait() override
    {
        ++closes;
        shown = false;
    }
    bool isWaitShown() const override { return shown; }
};

class RecordingProgress : public TransferProgress {
public:
    QStringList messages;
    // Each list gains one entry per call, so a test can check the whole sequence.
    std::vector<int> maximums;
    std::vector<int> values;
    bool open = false;
    int closes = 0;

    void showProgress(const QString& message, int maximum) override
    {
        messages << message;
        maximums.push_back(maximum);
        open = true;
    }
    void setProgressValue(int value) override { values.push_back(value); }
    void closeProgress() override
    {
        open = false;
        ++closes;
    }
};

class RecordingTransferWindows : public TransferWindows {
public:
    RecordingWait waitWindow;
    RecordingProgress progressWindow;
    int hourglassDepth = 0;

    WaitNotice& wait() override { return waitWindow; }
    TransferProgress& progress() override { return progressWindow; }
    // Calls nest: two ons and one off leave a depth of 1, and 0 means off again.
    void hourglass(bool on) override { hourglassDepth += on ? 1 : -1; }
};

class RecordingFlashProgress : public FlashProgress {
public:
    // -1 shows that setMaximum was never called.
    int maximum = -1;
    int current = 0;
    bool shown = false;
    int hides = 0;

    void setMaximum(int m) override { maximum = m; }
    void setValue(int v) override { current = v; }
    int value() const override { return current; }
    void showProgress() override { shown = true; }
    void hideProgress() override
    {
        shown = false;
        ++hides;
    }
};

}  // namespace kel::test
