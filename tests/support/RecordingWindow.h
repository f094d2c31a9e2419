#pragma once
// A registered window that records what the program asked of it, and a screen that counts.
#include "AppState.h"

#include <QStringList>

namespace kel::test {

struct RecordingWindow : RegisteredWindow {
    RecordingWindow(WindowKind k, QString n, QStringList& log) : kind(k), name(std::move(n)), calls(log) {}
    WindowKind windowKind() const override { return kind; }
    void writeBack() override { calls << name + " write"; }
    void reload() override { calls << name + " load"; }
    WindowKind kind;
    QString name;
    QStringList& calls;
};

struct CountingScreen : ScreenNotices {
    int menus = 0;
    int recentChanges = 0;
    QString caption;
    void updateMenu() override { ++menus; }
    void recentFilesChanged() override { ++recentChanges; }
    void captionChanged(const QString& c) override { caption = c; }
};

}  // namespace kel::test
