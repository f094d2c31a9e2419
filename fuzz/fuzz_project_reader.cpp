// Any file opens without a crash or hang, and what was read can be written again. The first byte
// chooses the controller type, and so the grammar: "@" and "A" read a file as a drive project.
#include "ControllerDefaults.h"
#include "ControllerTypes.h"
#include "DriveParamTable.h"
#include "LookupTables.h"
#include "ProjectFileReader.h"
#include "ProjectFileWriter.h"
#include "ProjectModel.h"
#include "Prompts.h"
#include "TextFile.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {

class SilentPrompts : public kel::Prompts {
public:
    kel::PromptAnswer ask(const QString&, const QString&, kel::PromptIcon, kel::PromptButtons) override
    {
        return kel::PromptAnswer::Ok;
    }
};

const char* const kTypes[] = {"K140",   "K150",       "Q3140",    "Q3150",  "V5140",          "V5150",
                              "Calyra", "Calyra240V", "Calyra23", "Travix", "Travix - Orvane"};
constexpr std::size_t kTypeCount = sizeof kTypes / sizeof kTypes[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    SilentPrompts prompts;
    kel::AppState state;
    state.setPrompts(&prompts);
    kel::InitTables(state);
    const QString type = QString::fromLatin1(kTypes[size > 0 ? data[0] % kTypeCount : 0]);
    if (kel::IsTravixType(type)) {
        // As File > Open prepares a drive project.
        state.project.ControllerType = type;
        state.project.ControllerFamily = kel::kFamilyTravix;
        kel::FillDriveParamTable(state.drive);
        kel::SetTravixDefaults(state.drive);
    } else {
        state.project.ControllerFamily = kel::kFamilyCommand;
        kel::ResetProject(state);
        QString name;
        std::int16_t axes = 0;
        kel::ApplyControllerDefaults(type, state.project.SetupParameterTable, name, axes);
        state.project.ControllerType = name;
        state.project.AxisCount = axes;
    }

    kel::ReadProjectFrom(state, in);
    // Written into memory: the file round of a save has its own tests, and a disk would set the pace.
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    kel::TextOutFile out;
    out.open(written);
    kel::WriteProjectText(state, out);
    if (!out.commit())
        std::abort();
    return 0;
}
