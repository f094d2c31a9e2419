/*
 * Builds a test's program state. ProjectFixture points the state at its FakePrompts and keeps the
 * settings file in its own temporary folder. It fixes the clock, builds the tables and sets unit
 * address "1". Only then does it make a fresh project of the given type through
 * SetCommandProjectType, which resets the project and applies that type's defaults.
 */
#pragma once
// A fresh program state with the tables built, a project of a given type and scripted prompts.
#include "ControllerDefaults.h"
#include "FakePrompts.h"
#include "LookupTables.h"
#include "ProjectModel.h"
#include "AppState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace kel::test {

// A fresh project of a command-language controller type, with that type's defaults.
inline void SetCommandProjectType(AppState& state, const QString& type)
{
    // The family is set before ResetProject, so the reset already sees the command family.
    state.project.ControllerFamily = kFamilyCommand;
    ResetProject(state);
    QString name = type;
    std::int16_t axes = 0;
    // The name starts as the type and the axis count as 0, and both are stored as they stand after
    // the defaults are applied.
    ApplyControllerDefaults(type, state.project.SetupParameterTable, name, axes);
    state.project.ControllerType = name;
    state.project.AxisCount = axes;
}

struct ProjectFixture {
    AppState state;
    FakePrompts prompts;
    QTemporaryDir dir;

    explicit ProjectFixture(const QString& type = QStringLiteral("K150"))
    {
        state.setPrompts(&prompts);
        state.settingsPath = dir.filePath(QStringLiteral("kinvora.ini"));
        // A fixed moment, so anything stamped with the current date and time comes out the same on
        // every run.
        state.currentDateTime = [] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); };
        InitTables(state);
        state.link.UnitAddress = QStringLiteral("1");
        setType(type);
    }

    void setType(const QString& type) { SetCommandProjectType(state, type); }

    QString path(const QString& name) const { return dir.filePath(name); }

    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void writeAll(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    QString value(int record) const { return state.project.SetupParameterTable[static_cast<size_t>(record)].Value; }
    // Programs are numbered from 1, so program(1) reads ProgramTexts[0], while value takes the
    // record index as it is.
    QString program(int number) const { return state.project.ProgramTexts[static_cast<size_t>(number - 1)]; }
};

}  // namespace kel::test
