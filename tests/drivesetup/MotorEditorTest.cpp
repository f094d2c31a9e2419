// The motor editor's rules without widgets: what it shows, the checks of names and values, and
// the decisions of Save, OK, Cancel, Delete and closing, on temporary libraries.
#include "LibraryFixture.h"
#include "MotorEditor.h"

#include <memory>

using namespace kel;
using namespace kel::test;

namespace {

// Fills all sixteen number columns and the name, so the zero fill has nothing left to set. This
// row gives test speed code 5.
const QString kUserValues = QStringLiteral(
    "(Kt, \"Operating Current\", Isat, IGEN, Inertia, \"Tooth Count\", JerkFilterGain, JerkFilterFF, "
    "\"Test Speed 1\", \"Test Speed 2\", \"Test Speed 3\", \"3rdAmplitude\", \"3rdPhase\", AntiResGainA, "
    "AntiResGainB, \"Encoder Resolution\", MotorModelName) "
    "VALUES (1.2, 2.5, 2.25, 2.8, 0.3, 50, 800, 3641, 4.5, 0, 1.2, 100, 20, 240, 3, 2000, 'U1 Stepper Motor')");

class MotorEditorTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // One editor per test, working on the fixture's drive setup and reopened by each Open.
        editor = std::make_unique<MotorEditor>(state.drive.setup, prompts, folder);
        // Collects focus requests in order, so a test can compare the whole list.
        editor->onFocus = [this](EditorFocus f) { focus.push_back(f); };
    }

    // The editor opens on the project's motor name. Prompts and focus requests are then cleared,
    // so only what the test does afterwards counts.
    void Open(const QString& motorName)
    {
        state.drive.setup.MotorName = motorName;
        editor->open();
        prompts.shown.clear();
        focus.clear();
    }

    void WithLibrary()
    {
        // M1 is in a maker's group and is shown read-only. U1 is in "Special Motors", where user
        // motors are kept and edited.
        AddMotor("Maker", "M1");
        AddMotor("Special Motors", "U1", kUserValues);
    }

    // Each prompt as title|text, to compare with the expected messages.
    QStringList Shown() const
    {
        QStringList out;
        for (const RecordedPrompt& p : prompts.shown)
            out.append(p.title + u'|' + p.text);
        return out;
    }

    std::unique_ptr<MotorEditor> editor;
    std::vector<EditorFocus> focus;
};

TEST_F(MotorEditorTest, OpeningOnNoMotorShowsCustomReadyToEdit)
{
    WithLibrary();
    state.drive.setup.RecTestSpeeds[3] = 7;
    Open("");
    // Names are listed sorted, with "Custom" last.
    EXPECT_EQ(editor->list(), (QStringList{"M1", "U1", "Custom"}));
    EXPECT_EQ(editor->listIndex(), 2);
    EXPECT_EQ(editor->nameText(), "Custom");
    const MotorTexts& t = editor->texts();
    EXPECT_EQ((QStringList{t.Kt, t.OPCurrent, t.SatCurrent, t.IGEN, t.MInertia, t.ToothCnt}),
              (QStringList{"0", "0", "0", "0", "0", "50"}));
    EXPECT_EQ((QStringList{t.DynGain, t.DynFF, t.TSpeed1, t.TSpeed2, t.TSpeed3, t.ThirdAmp, t.ThirdPhase, t.DampingG1,
                           t.DampingG2}),
              (QStringList{"2621", "0", "0", "0", "0", "0", "0", "0", "3"}));
    EXPECT_EQ(editor->testSpeedCode(), 0);
    // The editor shows code 0 for Custom, while the project's stored code stays 7.
    EXPECT_EQ(state.drive.setup.RecTestSpeeds[3], 7);  // the project keeps its own
    EXPECT_TRUE(editor->editEnabled());
    EXPECT_FALSE(editor->dataChanged());
}

TEST_F(MotorEditorTest, AMakersMotorIsShownReadOnlyAndAUserMotorEditable)
{
    WithLibrary();
    Open("M1");
    EXPECT_EQ(editor->listIndex(), 0);
    EXPECT_FALSE(editor->editEnabled());
    EXPECT_EQ(editor->texts().Kt, "1.5");
    editor->chooseEntry(1);
    EXPECT_TRUE(editor->editEnabled());
    EXPECT_EQ(editor->nameText(), "U1");
    const MotorTexts& t = editor->texts();
    EXPECT_EQ((QStringList{t.Kt, t.OPCurrent, t.SatCurrent, t.IGEN, t.MInertia, t.ToothCnt, t.TSpeed2, t.DampingG2}),
              (QStringList{"1.2", "2.5", "2.25", "2.8", "0.3", "50", "0.0", "3.0"}));
    EXPECT_EQ(editor->testSpeedCode(), 5);
    EXPECT_FALSE(editor->dataChanged());
}

TEST_F(MotorEditorTest, AProjectMotorWithoutFileShowsTheProjectAndSaveMakesItsFile)
{
    DriveSetup& s = state.drive.setup;
    s.RatedTorque = 1.2345;
    s.OperatingCurrent = 2;
    s.RotorInertia = 0.5;
    s.TotalInertia = 2;  // the recommendations are unscaled by 2
    s.RecSmoothingGain = 400;
    s.RecTestSpeeds = {2.5, 1.25, 0, 3};
    s.AntiResGainA = 100;
    s.AntiResGainB = 3;
    s.Component3L1 = 12;
    Open("PROJ1");
    // A project motor with no file is not in the list, so its index is -1 and it cannot be edited.
    EXPECT_EQ(editor->listIndex(), -1);
    EXPECT_EQ(editor->nameText(), "PROJ1");
    EXPECT_FALSE(editor->editEnabled());
    const MotorTexts& t = editor->texts();
    EXPECT_EQ((QStringList{t.Kt, t.OPCurrent, t.MInertia, t.DynGain, t.TSpeed1, t.TSpeed2, t.DampingG1, t.DampingG2,
                           t.ThirdAmp}),
              (QStringList{"1.235", "2.0", "0.5", "800", "5.0", "2.5", "200", "3.0", "12"}));

    // Saving writes the motor into "Special Motors". It then shows in the list as an editable user
    // motor and keeps the shown gain.
    editor->save();
    EXPECT_EQ(Shown(),
              QStringList{"Kel Kinvora|The new motor file has been saved successfully. The file is saved in " + folder
                          + "/Step Motors/Special Motors/"});
    EXPECT_EQ(editor->list(), (QStringList{"PROJ1", "Custom"}));
    EXPECT_TRUE(editor->editEnabled());
    EXPECT_EQ(editor->texts().DynGain, "800");
}

TEST_F(MotorEditorTest, TypedNamesAreConfirmedOrRefused)
{
    WithLibrary();
    const struct {
        const char* name;
        bool accepted;
        const char* message;  // title|text
    } cases[] = {
        {"ABCDEFGH", true, nullptr},
        {"ABCDEFGHI", false, "Motor Name Error|Motor Name should be 8 characters or less"},
        {"", false, "Kel Kinvora|The motor name cannot be blank. Please enter a motor name."},
        {"a/b", false,
         "Motor Name Error|A motor name is the name of its file: it cannot hold \"/\", \"\\\" or control "
         "characters, nor begin with \".\"."},
        {"..", false,
         "Motor Name Error|A motor name is the name of its file: it cannot hold \"/\", \"\\\" or control "
         "characters, nor begin with \".\"."},
        {"None", false,
         "Motor Name Error|\"None\" and \"Custom\" cannot name a motor file: \"None\" stands for no motor and "
         "\"Custom\" for a new one. Please enter another motor name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open("U1");
        EXPECT_EQ(editor->confirmName(QString::fromLatin1(c.name)), c.accepted);
        // A refused name shows one message, asks for focus on the name, puts back "U1" and marks
        // nothing changed.
        if (c.message) {
            EXPECT_EQ(Shown(), QStringList{QString::fromLatin1(c.message)});
            EXPECT_EQ(focus, std::vector<EditorFocus>{EditorFocus::Name});
            EXPECT_EQ(editor->nameText(), "U1");
            EXPECT_FALSE(editor->dataChanged());
        } else {
            EXPECT_TRUE(prompts.shown.empty());
        }
    }
}

TEST_F(MotorEditorTest, ANewNameKeepsTheValuesShownAndOkMakesItsFile)
{
    WithLibrary();
    Open("U1");
    // A new name keeps the values shown, marks them changed and leaves the list, so OK saves them
    // under that name.
    ASSERT_TRUE(editor->confirmName("NEW1"));
    EXPECT_TRUE(editor->editEnabled());
    EXPECT_TRUE(editor->dataChanged());
    EXPECT_EQ(editor->texts().Kt, "1.2");
    EXPECT_EQ(editor->listIndex(), -1);
    editor->fieldEdited(MotorField::Kt, "1.4");
    EXPECT_TRUE(editor->ok());
    EXPECT_EQ(prompts.shown.size(), 1u);
    // updateInfo is true only after an OK. chosenName is what the opener is handed.
    EXPECT_TRUE(editor->updateInfo());
    EXPECT_TRUE(editor->queryClose());
    EXPECT_EQ(editor->chosenName(), "NEW1");

    // Listed next time, as a user motor, and read by the drive axis window's reader.
    MotorEditor again(state.drive.setup, prompts, folder);
    state.drive.setup.MotorName = "NEW1";
    again.open();
    EXPECT_EQ(again.list(), (QStringList{"M1", "NEW1", "U1", "Custom"}));
    EXPECT_EQ(again.listIndex(), 1);
    EXPECT_TRUE(again.editEnabled());
    QuellixLCopy copy;
    // The new file is read by the axis window's reader: Kt 1.4 becomes the rated torque.
    ASSERT_TRUE(LoadMotorFileData(again.library()[1].FilePath, state.drive.setup, copy, prompts));
    EXPECT_EQ(state.drive.setup.RatedTorque, 1.4);
    EXPECT_EQ(state.drive.setup.MotorName, "NEW1");
}

TEST_F(MotorEditorTest, TypingCustomOrAListedNameShowsItAsChosen)
{
    WithLibrary();
    Open("U1");
    editor->fieldEdited(MotorField::Kt, "9");
    // Typing "Custom" drops the unsaved Kt of 9 and shows Custom's defaults, unchanged.
    ASSERT_TRUE(editor->confirmName("Custom"));
    EXPECT_EQ(editor->texts().Kt, "0");
    EXPECT_EQ(editor->listIndex(), 2);
    EXPECT_FALSE(editor->dataChanged());
    // Typing a listed maker's name shows that motor read-only.
    ASSERT_TRUE(editor->confirmName("M1"));
    EXPECT_FALSE(editor->editEnabled());
    EXPECT_EQ(editor->texts().Kt, "1.5");
}

TEST_F(MotorEditorTest, FieldsTakeNumbersOnlyWithoutTheirSwallowedKeys)
{
    const struct {
        MotorField field;
        const char* text;
        bool accepted;
    } cases[] = {
        {MotorField::Kt, "", true},         {MotorField::Kt, ".", true},        {MotorField::Kt, "12.5", true},
        {MotorField::Kt, "1e3", true},      {MotorField::Kt, "12a.5", false},   {MotorField::Kt, "-1", false},
        {MotorField::Kt, "1,000", false},   {MotorField::Kt, "1.2.3", false},   {MotorField::Kt, "1\n", false},
        {MotorField::Kt, "1e999", false},   {MotorField::ToothCnt, "50", true}, {MotorField::ToothCnt, "5.", false},
        {MotorField::ToothCnt, ".", false}, {MotorField::IGEN, "e", false},
    };
    // Kt accepts "" and a lone "." as typing in progress, and an exponent, but not 1e999. Tooth
    // count takes digits only.
    for (const auto& c : cases)
        EXPECT_EQ(MotorEditor::FieldAccepts(c.field, QString::fromLatin1(c.text)), c.accepted) << c.text;

    Open("");
    // An empty field or a lone point does not mark the values changed; a real number does.
    editor->fieldEdited(MotorField::Kt, ".");
    EXPECT_FALSE(editor->dataChanged());
    editor->fieldEdited(MotorField::Kt, "");
    EXPECT_FALSE(editor->dataChanged());
    editor->fieldEdited(MotorField::Kt, "2");
    EXPECT_TRUE(editor->dataChanged());
}

TEST_F(MotorEditorTest, OperatingCurrentRuleKeepsItWithinTheDriveAndResetsSaturation)
{
    const QString range = "Please use the motor editor to select a value between 0.75A and 4A. See user's manual for "
                          "more details on this error code.";
    const struct {
        const char* op;
        const char* message;
        const char* opAfter;
    } cases[] = {
        {"4", nullptr, "4"},
        {"0.75", nullptr, "0.75"},
        {"4.01", "Error C-012|The value for Motor Operating Current is larger than 4A. ", ""},
        {"0.74", "Error C-013|The value for Motor Operating Current is less than 0.75A. ", ""},
        {".", "Error C-013|The value for Motor Operating Current is less than 0.75A. ", ""},
        {"", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        Open("");
        editor->fieldEdited(MotorField::SatCurrent, "3");
        editor->fieldEdited(MotorField::OPCurrent, QString::fromLatin1(c.op));
        // The range is 0.75 to 4 A, both ends included. A lone "." counts as below it. Empty text
        // passes without a message.
        EXPECT_EQ(editor->operatingCurrentRule(), c.message == nullptr);
        EXPECT_EQ(editor->texts().OPCurrent, c.opAfter);
        // The rule sets the saturation text to the operating current's text: "3" becomes "4" or
        // "0.75". A refusal empties both and asks for focus on the operating current.
        EXPECT_EQ(editor->texts().SatCurrent, c.opAfter);
        if (c.message) {
            EXPECT_EQ(Shown(), QStringList{QString::fromLatin1(c.message) + range});
            EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Critical);
            EXPECT_EQ(focus, std::vector<EditorFocus>{EditorFocus::OPCurrent});
        }
    }

    Open("");
    editor->fieldEdited(MotorField::OPCurrent, "2");
    editor->fieldEdited(MotorField::SatCurrent, "3");
    // Saturation above the operating current is cut to it: 3 → 2. 1.5 is kept until the
    // operating-current rule sets it back to 2.
    editor->saturationCurrentRule();
    EXPECT_EQ(editor->texts().SatCurrent, "2");
    editor->fieldEdited(MotorField::SatCurrent, "1.5");
    editor->saturationCurrentRule();
    EXPECT_EQ(editor->texts().SatCurrent, "1.5");
    EXPECT_TRUE(editor->operatingCurrentRule());
    EXPECT_EQ(editor->texts().SatCurrent, "2");
    editor->fieldEdited(MotorField::OPCurrent, "");
    editor->saturationCurrentRule();
    EXPECT_EQ(editor->texts().SatCurrent, "");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MotorEditorTest, ToothCountIsOneOfTheDrivesCounts)
{
    for (const char* text : {"25", "50", "100", "200", "400", "050", "50.0", "60", ""}) {
        SCOPED_TRACE(text);
        Open("");
        editor->fieldEdited(MotorField::ToothCnt, QString::fromLatin1(text));
        // The text must be exactly one of the five counts: "050", "50.0", 60 and an empty field
        // are all refused. A refusal shows one message and empties the field.
        const bool legal = QStringList{"25", "50", "100", "200", "400"}.contains(QString::fromLatin1(text));
        EXPECT_EQ(editor->toothCountRule(), legal);
        EXPECT_EQ(prompts.shown.size(), legal ? 0u : 1u);
        if (!legal) {
            EXPECT_EQ(prompts.shown[0].title, "Error C-010");
            EXPECT_TRUE(editor->texts().ToothCnt.isEmpty());
        }
    }
}

TEST_F(MotorEditorTest, AdvancedOpensOnlyWithTheMainValuesSet)
{
    const struct {
        MotorField field;
        const char* text;
        int code;
        const char* message;
        EditorFocus focus;
    } cases[] = {
        {MotorField::MInertia, "0", 1, "Rotor inertia should be a non zero value", EditorFocus::MInertia},
        {MotorField::MInertia, "", 1, "Rotor inertia should be a non zero value", EditorFocus::MInertia},
        {MotorField::ToothCnt, "0", 2, "Motor tooth count should be a non zero value", EditorFocus::ToothCnt},
        {MotorField::OPCurrent, "", 3, "Operating current should be a non zero value", EditorFocus::OPCurrent},
        {MotorField::Kt, "0", 4, "Specified Torque should be a non zero value", EditorFocus::Kt},
        {MotorField::IGEN, "0", 5, "Specified current should be a non zero value", EditorFocus::IGEN},
        {MotorField::MInertia, "0.0", 0, nullptr, EditorFocus::Name},  // compared as text: "0.0" is not "0"
    };
    WithLibrary();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Open("U1");
        editor->fieldEdited(c.field, QString::fromLatin1(c.text));
        EXPECT_EQ(editor->validateValues(), c.code);
        EXPECT_EQ(editor->advanced(), c.code == 0);
        if (c.message) {
            EXPECT_EQ(Shown(), QStringList{"Kel Kinvora|" + QString::fromLatin1(c.message)});
            EXPECT_EQ(focus, std::vector<EditorFocus>{c.focus});
        }
    }
}

TEST_F(MotorEditorTest, SaveOfAUserMotorAsksFirst)
{
    WithLibrary();
    const QString overwrite = "Kel Kinvora|You are about to overwrite an existing motor file. Click Yes to Proceed; "
                              "No to keep original data; Cancel to abort.";
    const QString file = Group("Special Motors") + "/U1.mdb";

    // No: nothing written, the file's values shown again.
    Open("U1");
    editor->fieldEdited(MotorField::Kt, "3.3");
    // No keeps the file unchanged and shows its values again, unchanged.
    prompts.plan(PromptAnswer::No);
    editor->save();
    EXPECT_EQ(Shown(), QStringList{overwrite});
    EXPECT_EQ(editor->texts().Kt, "1.2");
    EXPECT_FALSE(editor->dataChanged());
    EXPECT_EQ(QueryRows(file, "SELECT Kt FROM MotorList")[0][0].toDouble(), 1.2);

    // Cancel: the user stays with the change.
    Open("U1");
    editor->fieldEdited(MotorField::Kt, "3.3");
    // Cancel keeps the edit and asks for focus on the name. The next save, with Yes, rewrites the
    // file.
    prompts.plan(PromptAnswer::Cancel);
    editor->save();
    EXPECT_EQ(editor->texts().Kt, "3.3");
    EXPECT_TRUE(editor->dataChanged());
    EXPECT_EQ(focus, std::vector<EditorFocus>{EditorFocus::Name});

    // Yes: the file is rewritten.
    prompts.plan(PromptAnswer::Yes);
    editor->save();
    EXPECT_EQ(QueryRows(file, "SELECT Kt, count(*) FROM MotorList")[0][0].toDouble(), 3.3);
    EXPECT_EQ(editor->texts().Kt, "3.3");
    EXPECT_FALSE(editor->dataChanged());
}

TEST_F(MotorEditorTest, MakersMotorsAndCustomAreNeverSavedOrDeleted)
{
    WithLibrary();
    const QString blank = "Kel Kinvora|The motor name cannot be blank. Please enter a motor name.";
    const QString maker = "Kel Kinvora|You cannot save or delete an Kel motor file.";
    Open("M1");
    // -1 is the refusal. Save and delete each show the maker's message, and the file stays.
    EXPECT_EQ(editor->saveMotorFile(), -1);
    editor->deleteMotor();
    EXPECT_EQ(Shown(), (QStringList{maker, maker}));
    EXPECT_EQ(editor->nameText(), "M1");
    EXPECT_TRUE(QFileInfo::exists(Group("Maker") + "/M1.mdb"));

    Open("");
    // Custom is refused as a blank name by both save and delete.
    EXPECT_EQ(editor->saveMotorFile(), -1);
    editor->deleteMotor();
    EXPECT_EQ(Shown(), (QStringList{blank, blank}));

    // OK with an unsaved change of "Custom" keeps the window open.
    editor->fieldEdited(MotorField::Kt, "1");
    prompts.shown.clear();
    // OK tries to save the changed Custom values. That is refused, so OK returns false.
    EXPECT_FALSE(editor->ok());
    EXPECT_EQ(Shown(), QStringList{blank});
}

TEST_F(MotorEditorTest, DeleteAsksAndThenShowsCustom)
{
    WithLibrary();
    const QString file = Group("Special Motors") + "/U1.mdb";
    Open("U1");
    // No leaves the file and the name. Yes deletes the file, drops U1 from the list and shows
    // Custom's defaults.
    prompts.plan(PromptAnswer::No);
    editor->deleteMotor();
    EXPECT_EQ(Shown(),
              QStringList{"Kel Kinvora|WARNING! You are about to delete an existing motor file. Click Yes to "
                          "proceed, No to abort."});
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(editor->nameText(), "U1");

    prompts.plan(PromptAnswer::Yes);
    editor->deleteMotor();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(editor->list(), (QStringList{"M1", "Custom"}));
    EXPECT_EQ(editor->nameText(), "Custom");
    EXPECT_EQ(editor->texts().Kt, "0");
    EXPECT_FALSE(editor->dataChanged());
}

TEST_F(MotorEditorTest, ClosingWithChangesAsksToSave)
{
    WithLibrary();
    Open("U1");
    // Closing without changes asks nothing.
    EXPECT_TRUE(editor->queryClose());
    EXPECT_TRUE(prompts.shown.empty());

    editor->fieldEdited(MotorField::Kt, "2");
    editor->cancel();
    prompts.plan(PromptAnswer::No);
    // Cancel does not drop the change: closing asks, and No closes without an OK, so updateInfo
    // stays false.
    EXPECT_TRUE(editor->queryClose());
    EXPECT_EQ(Shown(), QStringList{"Kel Kinvora|Save the change(s)?"});
    EXPECT_FALSE(editor->updateInfo());

    // Yes on "Custom": Save refuses the name and the window stays.
    Open("");
    editor->fieldEdited(MotorField::Kt, "2");
    prompts.plan(PromptAnswer::Yes);
    // Yes on Custom tries a save, which refuses the name, so the window does not close.
    EXPECT_FALSE(editor->queryClose());
}

// What an opener reads again after OK: a motor the user chose, confirmed by typing or saved, never
// the one the editor opened on. A name nobody typed into is taken by neither Enter nor leaving.
TEST_F(MotorEditorTest, OnlyAMotorTheUserChoseOrSavedIsHandedBackToBeRead)
{
    WithLibrary();
    Open("M1");
    // Leaving the name shown at opening, untyped, does not count as a choice. OK hands back
    // nothing to read, but the shown name stays defined.
    EXPECT_TRUE(editor->leaveName("M1"));
    EXPECT_TRUE(editor->ok());
    EXPECT_FALSE(editor->motorChosen());
    EXPECT_EQ(editor->definedName(), "M1");

    Open("M1");
    editor->chooseEntry(1);
    EXPECT_TRUE(editor->ok());
    EXPECT_TRUE(editor->motorChosen());

    // The project's motor without a file, its name passed through: no new motor, nothing asked.
    Open(kNoMotorName);
    EXPECT_TRUE(editor->leaveName(kNoMotorName));
    EXPECT_FALSE(editor->dataChanged());
    EXPECT_TRUE(editor->queryClose());
    EXPECT_TRUE(prompts.shown.empty());
    // Typed, the same name is the user's, and refused.
    editor->nameTyped();
    EXPECT_FALSE(editor->leaveName(kNoMotorName));
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_FALSE(editor->dataChanged());

    // A user motor changed and saved is read again.
    Open("U1");
    editor->fieldEdited(MotorField::Kt, "1.3");
    // Yes to the overwrite prompt during OK saves U1, and a saved motor counts as chosen.
    prompts.plan(PromptAnswer::Yes);
    EXPECT_TRUE(editor->ok());
    EXPECT_TRUE(editor->motorChosen());
}

// A motor only looked at in the editor changes nothing of the project, its test-speed source code
// included.
TEST_F(MotorEditorTest, TheProjectKeepsItsTestSpeedCodeWhateverTheEditorShows)
{
    WithLibrary();
    state.drive.setup.RecTestSpeeds[3] = 7;
    Open("M1");
    editor->chooseEntry(1);
    // The code follows the entry shown: 5 for U1, 0 for Custom. The project's code is not touched.
    EXPECT_EQ(editor->testSpeedCode(), 5);
    editor->chooseEntry(2);  // Custom
    EXPECT_EQ(editor->testSpeedCode(), 0);
    editor->cancel();
    EXPECT_EQ(state.drive.setup.RecTestSpeeds[3], 7);
}

// "None" stands for no motor: a project's motor of that name is never saved as a file.
TEST_F(MotorEditorTest, NoneIsNeverSavedAsAMotorFile)
{
    WithLibrary();
    Open(kNoMotorName);
    // Refused as a name with one "Motor Name Error" message, and no None.mdb is written.
    EXPECT_EQ(editor->saveMotorFile(), -1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Motor Name Error");
    EXPECT_FALSE(QFileInfo::exists(Group("Special Motors") + "/None.mdb"));
}

TEST_F(MotorEditorTest, OkOfCustomHandsOverTheFirstMotor)
{
    Open("");
    // With an empty library, OK on Custom hands over "Custom". With a library, it hands over the
    // first listed motor, M1.
    EXPECT_TRUE(editor->ok());
    EXPECT_EQ(editor->chosenName(), "Custom");  // an empty library
    WithLibrary();
    Open("");
    EXPECT_TRUE(editor->ok());
    EXPECT_EQ(editor->chosenName(), "M1");
    // Every opening starts without an OK.
    Open("");
    // updateInfo is cleared on each opening, even after an OK in the previous one.
    EXPECT_FALSE(editor->updateInfo());
}

TEST_F(MotorEditorTest, ConverterResultIsTakenByAnEditableFieldOnly)
{
    WithLibrary();
    Open("M1");
    const ConverterRequest request = MotorEditor::ConverterFor(MotorField::MInertia, editor->texts());
    EXPECT_EQ(request.table, "Rinertia");
    EXPECT_EQ(MotorEditor::ConverterFor(MotorField::Kt, editor->texts()).table, "TorUnit");
    // On a read-only motor the converter's result is dropped: M1's zero-filled inertia still shows
    // "0.0" and nothing is changed. An editable U1 takes 0.25.
    editor->converterDone(MotorField::MInertia, 0.25);
    EXPECT_EQ(editor->texts().MInertia, "0.0");
    EXPECT_FALSE(editor->dataChanged());
    Open("U1");
    editor->converterDone(MotorField::MInertia, 0.25);
    EXPECT_EQ(editor->texts().MInertia, "0.25");
    EXPECT_TRUE(editor->dataChanged());
}

}  // namespace

// Save never writes a gain the drive axis window would refuse, nor an empty one as 0, whichever
// way the texts came (the advanced editor, a project motor shown from the project's values).
TEST_F(MotorEditorTest, SaveRefusesGainsTheDriveAxisWindowWouldRefuse)
{
    WithLibrary();
    const QString file = Group("Special Motors") + "/U1.mdb";
    const struct {
        const char* dynGain;
        const char* damping1;
        const char* damping2;
        const char* says;
    } cases[] = {
        {"5000", "240", "3", "The Dynamic Smoothing Gain must be a number from 20 to 2621."},
        {"", "240", "3", "The Dynamic Smoothing Gain must be a number from 20 to 2621."},
        {"800", "40000", "3", "Damping Gain 1 must be a number from 0 to 32767."},
        {"800", "", "3", "Damping Gain 1 must be a number from 0 to 32767."},
        {"800", "240", "", "Damping Gain 2 must be a number from 0 to 25."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dynGain) + "/" + c.damping1 + "/" + c.damping2);
        Open("U1");
        MotorTexts t = editor->texts();
        t.DynGain = QString::fromLatin1(c.dynGain);
        t.DampingG1 = QString::fromLatin1(c.damping1);
        t.DampingG2 = QString::fromLatin1(c.damping2);
        // Stands in for the advanced editor handing back its texts, with the values marked changed
        // so OK tries to save.
        editor->storeAdvancedTexts(t);
        editor->setDataChanged();
        EXPECT_FALSE(editor->ok());  // the window stays
        EXPECT_EQ(Shown(), QStringList{"Kel Kinvora|" + QString::fromLatin1(c.says)
                                       + " Please correct it under Advanced."});
        EXPECT_TRUE(editor->dataChanged());
        // Each refusal leaves U1's file with its original gains, 800, 240 and 3.
        const auto row = QueryRows(file, "SELECT JerkFilterGain, AntiResGainA, AntiResGainB FROM MotorList")[0];
        EXPECT_EQ(row[0].toDouble(), 800);
        EXPECT_EQ(row[1].toDouble(), 240);
        EXPECT_EQ(row[2].toDouble(), 3);
        prompts.shown.clear();
    }

    // A project motor without a file, its gain unscaled past the limit: no file is made.
    state.drive.setup.RecSmoothingGain = 2000;
    state.drive.setup.RotorInertia = 1;
    state.drive.setup.TotalInertia = 4;  // unscaled: 4000
    Open("P1");
    // As in the earlier project-motor test, the shown gain is twice the project's: 2000 → 4000,
    // above 2621, so saving is refused and no file is made.
    ASSERT_EQ(editor->texts().DynGain, "4000");
    EXPECT_EQ(editor->saveMotorFile(), -1);
    EXPECT_FALSE(QFile::exists(UserMotorFolder(folder) + "/P1.mdb"));
}
