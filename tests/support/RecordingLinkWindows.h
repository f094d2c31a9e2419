#pragma once
// The link's windows and a terminal for tests: they record what the link showed and answer the
// unit-busy question from a planned list (Cancel when none is planned).
#include "LinkWindows.h"

#include <QStringList>

#include <deque>
#include <utility>
#include <vector>

namespace kel::test {

class RecordingWindows : public LinkWindows {
public:
    QStringList waitMessages;
    std::vector<UnitBusyRequest> busyShown;
    std::deque<UnitBusyAnswer> busyAnswers;
    std::vector<std::pair<std::int16_t, QString>> results;
    int beeps = 0;

    void SetWaitMessage(const QString& text) override { waitMessages << text; }
    UnitBusyAnswer ShowUnitBusy(const UnitBusyRequest& request) override
    {
        busyShown.push_back(request);
        if (busyAnswers.empty())
            return UnitBusyAnswer::Cancel;
        const UnitBusyAnswer a = busyAnswers.front();
        busyAnswers.pop_front();
        return a;
    }
    void ShowConnectionResult(std::int16_t result, const QString& unit) override { results.emplace_back(result, unit); }
    void Beep() override { ++beeps; }
};

class RecordingSink : public ReceivedTextSink {
public:
    QString shown;
    void ShowData(const QString& text) override { shown += text; }
};

}  // namespace kel::test
