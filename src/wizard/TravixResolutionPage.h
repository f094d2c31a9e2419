#pragma once
// The last Travix pages of the wizard without their widgets: the step resolution (step 22), the
// discrete inputs and output (step 27), and the Travix blocks of the summary (ReadServoSetup),
// which also work out the total inertia and scale two motor gains to it.
//
// The resolutions offered are the rows of "StepResolution" in "ServoTun.mdb"; without them (a
// missing or damaged file, told naming it) the list is empty and a typed value is still checked. The gains are scaled from the values the
// motor file gave, so building the summary again changes nothing.
//
//   TravixResolutionPage res(flow);
//   res.cboWCmdType_Click(0);                 // leaving the motor page
//   res.typed("25100"); res.check();          // the field lost the focus: asks, corrects
//   TravixIoPage io(flow);
//   io.LoadWIODefinitions();
//   io.toggleInput(0);
//   ReadServoSetup(flow, texts);
#include "WizardFlow.h"

#include <QString>
#include <QStringList>

#include <array>

namespace kel {

class TravixResolutionPage {
public:
    explicit TravixResolutionPage(WizardFlow& flow);

    inline static const QString kCommandTypeText = QStringLiteral("Step / Direction");

    // The command-type handling: label and field shown, the list read again, StepCommandType 0.
    // The field then shows StepResolution as "##,##0".
    void cboWCmdType_Click(int position);
    // A list entry chosen: its text (separators accepted) becomes StepResolution when the check
    // takes it, as typed text does.
    void chooseEntry(int position);
    // The field's keys: Backspace; digits while the text is under 7 characters.
    static bool KeyAccepted(const QString& text, QChar key);
    void typed(const QString& text);
    // dbcboWRes_LostFocus, typed or not.
    void check();
    // Whether text was typed or chosen that has not been checked yet.
    bool pending() const { return pending_; }
    // Next or Finish leaves the page: the resolution is checked unless it has been since the page
    // was prepared or the text last changed, so that what the page hands on always passed it.
    void leave();

    QStringList resolutions;  // dbcboWRes's list
    QString text;             // dbcboWRes's text
    QString label = QStringLiteral("Step Resolution");
    bool visible = false;
    int commandType = 0;  // cboWCmdType (one entry)

private:
    WizardFlow& flow_;
    bool pending_ = false;
    bool checked_ = false;
};

class TravixIoPage {
public:
    explicit TravixIoPage(WizardFlow& flow);

    static QStringList InputItems(int n);
    static QStringList OutputItems();
    static QString Caption(bool activeHigh);  // "A.H." / "A.L."
    static QString Tooltip(bool activeHigh);  // "Active High" / "Active Low"

    // Prepares the page from InputDefinitions, InputPolarity, OutputDefinition, OutputPolarity;
    // each list's handling runs, so what a list cannot show is stored as it shows it.
    void LoadWIODefinitions();
    void chooseInput(int n, int position);
    void chooseOutput(int position);
    void toggleInput(int n);
    void toggleOutput();

    std::array<int, 4> inputSelected{};
    int outputSelected = 0;
    std::array<bool, 4> inputHigh{};
    bool outputHigh = false;
    std::array<std::int32_t, 4> highMasks{};
    std::array<std::int32_t, 4> lowMasks{};

private:
    WizardFlow& flow_;
};

// The texts of the other pages that the summary shows.
struct TravixSummaryTexts {
    QString motorText;          // the motor list's text
    QString loadUnitLabel;      // the mechanics page's load unit label
    QString systemName;         // the mechanics system chosen
    double addition = 0;        // dMechAddition
    double multiplication = 0;  // dMechMultiplication
    QString moveUnitText;       // the move-unit list's text
    QString commandTypeText = TravixResolutionPage::kCommandTypeText;
    QString resolutionLabel = QStringLiteral("Step Resolution");
    QString resolutionText;
    std::array<QString, 4> inputTexts;
    std::array<QString, 4> inputCaptions;
    QString outputText;
    QString outputCaption;
};

// LoadUnit and TotalInertia from the load and the mechanics.
void WorkOutServoInertia(WizardFlow& flow, const TravixSummaryTexts& texts);
// LoadUnit, TotalInertia, the scaled SmoothingGain and AntiResGainA, then the motor, command,
// mechanics, feedback (none), advanced and I/O blocks through the flow's summary lines.
void ReadServoSetup(WizardFlow& flow, const TravixSummaryTexts& texts);

}  // namespace kel
