/*
 * Moves the discrete and opto I/O settings between the project's ID, OD, OP and OE records and an
 * IoView, and builds the texts the status window shows. IO_Load clears the view's edit marks,
 * rebuilds each row's list for the controller type, selects the entry that each stored code gives,
 * and then snapshots the result into view.loaded. The IoView change tests compare the current
 * selections with that snapshot. WriteIoSetup writes back only the characters and OE records those
 * tests report as changed. IO_Load therefore has to run before the user edits the view.
 */
#include "IoSetup.h"

#include "ControllerTypes.h"
#include "Prompts.h"

#include <algorithm>

namespace kel {

namespace {

// The points per group. ID and OD use positions 0 to 7 for the discrete points and, outside the
// Calyra types, 8 to 15 for the opto points. OP uses 0 to 7.
constexpr int kPoints = 8;

// The type's default character at each position a write-back replaces.
QString Completed(const QString& value, int length, QChar first, QChar second)
{
    QString out = value;
    // Pads only and never truncates: e.g. OD "PPP" completed to 16 with 'P' and '-' gains five 'P'
    // up to position 7, then eight '-'.
    while (out.size() < length)
        out += out.size() < kPoints ? first : second;
    return out;
}

void Replace(QString& value, int position, const QString& code)
{
    // A code that is not exactly one character, such as the empty code of a list without a
    // selection, leaves the value unchanged, and so does a position past the value's end.
    if (code.size() == 1 && position < value.size())
        value[position] = code[0];
}

// The entry of a stored code. A code the row's list does not hold shows no entry and is kept by
// write-back until the user chooses; a list whose point is of the other kind (an opto point's
// unused list) shows its default entry for the user to start from.
void Select(IoChoice& choice, IoListKind kind, int position, QChar stored, bool inUse = true)
{
    // A position from SetPosition can lie past a row's own entries; such a position counts as
    // invalid here.
    const bool valid = position >= 0 && position < choice.list.size();
    if (!inUse) {
        choice.selected = valid ? position : choice.list.defaultIndex;
        return;
    }
    // Reading the code back from the entry's name checks that the entry writes the stored code.
    // When it does not, the box shows no selection, so write-back keeps the stored code.
    const bool held = valid && CodeForShownName(kind, choice.list.names[position]) == QString(stored);
    choice.selected = held ? position : -1;
}

QChar At(const QString& text, int i)
{
    // Past the end gives a null character, which matches neither '1' nor '0'. A short OE record
    // therefore loads Off for power-up and X for fault and stop.
    return i < text.size() ? text[i] : QChar();
}

}  // namespace

IoView::IoView()
{
    // These are the same captions that a missing OE character loads.
    powerUp.fill(kStateOff);
    fault.fill(kStateUnchanged);
    stop.fill(kStateUnchanged);
}

bool IoView::inputChanged(int n) const
{
    const auto i = static_cast<size_t>(n);
    // Choosing another entry and then the loaded one again counts as no change.
    return inputEdited[i] && inputs[i].selected != loaded.inputs[i];
}

bool IoView::outputChanged(int n) const
{
    const auto i = static_cast<size_t>(n);
    return outputEdited[i] && outputs[i].selected != loaded.outputs[i];
}

bool IoView::optoChanged(int n) const
{
    const auto i = static_cast<size_t>(n);
    if (!optoEdited[i])
        return false;
    // A type switch is a change by itself. Otherwise only the list the current type shows is
    // compared, so edits in the hidden list are ignored.
    if (optoOutput[i] != loaded.optoOutput[i])
        return true;
    return optoOutput[i] ? optoOut[i].selected != loaded.optoOut[i] : optoIn[i].selected != loaded.optoIn[i];
}

void IO_Load(const Project& project, IoView& view, Prompts& prompts)
{
    const auto& t = project.SetupParameterTable;
    const QString& id = t[rec::ID].Value;
    const QString& od = t[rec::OD].Value;
    const QString& op = t[rec::OP].Value;
    const bool calyra = IsCalyraType(project.ControllerType);
    const std::optional<IoModel> model = IoModelForType(project.ControllerType);

    // Clearing the marks here means a write-back right after a reload writes nothing until the
    // user edits again.
    view.inputEdited.fill(false);
    view.outputEdited.fill(false);
    view.optoEdited.fill(false);
    view.powerUpEdited = view.faultEdited = view.stopEdited = false;
    for (int n = 0; n < kPoints; ++n) {
        // Every choice is reset to an empty list with no selection. An unknown controller type
        // therefore leaves all boxes empty and skips the selection steps below.
        for (IoChoice* c : {&view.inputs[n], &view.outputs[n], &view.optoIn[n], &view.optoOut[n]})
            *c = IoChoice{};
        if (!model)
            continue;
        view.inputs[n].list = InputRowList(*model, n + 1);
        view.outputs[n].list = OutputRowList(*model);
        view.optoOut[n].list = OptoOutputRowList(*model);
        view.optoIn[n].list = OptoInputRowList(*model);
    }

    if (model) {
        // A value shorter than 8 codes is told and its rows stay unselected. Only the first 8
        // codes feed the discrete rows.
        if (id.size() < kPoints) {
            prompts.tell(QString(), kIdTooShort);
        } else {
            for (int n = 0; n < kPoints; ++n)
                Select(view.inputs[n], IoListKind::Input, SetPosition(IoListKind::Input, *model, id[n]), id[n]);
        }
        if (od.size() < kPoints) {
            prompts.tell(QString(), kOdTooShort);
        } else {
            for (int n = 0; n < kPoints; ++n)
                Select(view.outputs[n], IoListKind::Output, SetPosition(IoListKind::Output, *model, od[n]), od[n]);
        }
        if (!calyra) {
            // The opto half needs 16 codes in both ID and OD and 8 in OP. A shortfall in any of
            // them is told once and leaves every opto row unselected, so a short ID can bring both
            // the ID message and this one.
            if (id.size() < 2 * kPoints || od.size() < 2 * kPoints || op.size() < kPoints) {
                prompts.tell(QString(), kOptoTooShort);
            } else {
                for (int n = 0; n < kPoints; ++n) {
                    // Any OP character other than 'I' marks the point as an output.
                    view.optoOutput[n] = op[n] != u'I';
                    const QChar in = id[kPoints + n];
                    const QChar out = od[kPoints + n];
                    // The list of the type not in use still gets its default entry, so switching
                    // the type shows a starting choice rather than a blank box.
                    Select(view.optoIn[n], IoListKind::OptoInput, SetPosition(IoListKind::OptoInput, *model, in), in,
                           !view.optoOutput[n]);
                    Select(view.optoOut[n], IoListKind::OptoOutput, SetPosition(IoListKind::OptoOutput, *model, out),
                           out, view.optoOutput[n]);
                }
            }
        }
    }

    // The states from the third character on, whatever the first two are.
    const int buttons = calyra ? kPoints : 2 * kPoints;
    // mid(2) skips the two-character lead that WriteIoSetup writes as "P,", "F," or "S,".
    const QString p = t[rec::OE_P].Value.mid(2);
    const QString f = t[rec::OE_F].Value.mid(2);
    const QString s = t[rec::OE_S].Value.mid(2);
    const auto state = [](QChar c) { return c == u'1' ? kStateOn : (c == u'0' ? kStateOff : kStateUnchanged); };
    // Calyra types load 8 buttons; buttons 9 to 16 keep the captions the view already had.
    for (int k = 0; k < buttons; ++k) {
        view.powerUp[k] = At(p, k) == u'1' ? kStateOn : kStateOff;
        view.fault[k] = state(At(f, k));
        view.stop[k] = state(At(s, k));
    }
    view.optoTabEnabled = !calyra;

    for (int n = 0; n < kPoints; ++n) {
        // The snapshot is taken after every selection and caption is set, so a freshly loaded view
        // reports no changes.
        view.loaded.inputs[n] = view.inputs[n].selected;
        view.loaded.outputs[n] = view.outputs[n].selected;
        view.loaded.optoIn[n] = view.optoIn[n].selected;
        view.loaded.optoOut[n] = view.optoOut[n].selected;
        view.loaded.optoOutput[n] = view.optoOutput[n];
    }
    view.loaded.powerUp = view.powerUp;
    view.loaded.fault = view.fault;
    view.loaded.stop = view.stop;
}

void WriteIoSetup(Project& project, const IoView& view)
{
    auto& t = project.SetupParameterTable;
    const bool calyra = IsCalyraType(project.ControllerType);
    // E.g. a non-Calyra type writes 16 characters per OE record and completes ID and OD to 16.
    const int written = calyra ? kPoints : 2 * kPoints;
    std::array<bool, kPoints> input{}, output{}, opto{};
    for (int n = 0; n < kPoints; ++n) {
        input[static_cast<size_t>(n)] = view.inputChanged(n);
        output[static_cast<size_t>(n)] = view.outputChanged(n);
        opto[static_cast<size_t>(n)] = view.optoChanged(n);
    }
    const auto any = [](const std::array<bool, kPoints>& changed) {
        return std::find(changed.begin(), changed.end(), true) != changed.end();
    };
    // An opto point's type writes its half of both ID and OD.
    const bool optoWritten = !calyra && any(opto);
    QString id = t[rec::ID].Value;
    QString od = t[rec::OD].Value;
    QString op = t[rec::OP].Value;
    // Only a record that will be written is completed, so an untouched record keeps its stored
    // text and length.
    if (any(input) || optoWritten)
        id = Completed(id, written, u'U', u'U');
    // OD's discrete half defaults to 'P' and its opto half to '-'.
    if (any(output) || optoWritten)
        od = Completed(od, written, u'P', u'-');
    if (optoWritten)
        op = Completed(op, kPoints, u'I', u'I');

    const auto code = [](IoListKind kind, const IoChoice& c) {
        // No selection yields an empty code, which Replace ignores, so the stored character
        // survives.
        return c.selected < 0 ? QString() : CodeForShownName(kind, c.shownText());
    };
    for (int n = 0; n < kPoints; ++n) {
        if (input[n])
            Replace(id, n, code(IoListKind::Input, view.inputs[n]));
        if (output[n])
            Replace(od, n, code(IoListKind::Output, view.outputs[n]));
    }
    if (!calyra) {
        for (int n = 0; n < kPoints; ++n) {
            if (!opto[n])
                continue;
            // Direct indexing is in range here because optoWritten completed ID and OD to 16 and
            // OP to 8. The other record's opto position gets '-', so each opto point holds its
            // code in only one of ID and OD.
            if (view.optoOutput[n]) {
                op[n] = u'O';
                Replace(od, kPoints + n, code(IoListKind::OptoOutput, view.optoOut[n]));
                id[kPoints + n] = u'-';
            } else {
                op[n] = u'I';
                Replace(id, kPoints + n, code(IoListKind::OptoInput, view.optoIn[n]));
                od[kPoints + n] = u'-';
            }
        }
    }

    QString p, f, s;
    const auto state = [](const QString& caption) {
        // Any caption other than On or Off, including X, writes 'X'.
        return caption == kStateOn ? u'1' : (caption == kStateOff ? u'0' : u'X');
    };
    for (int k = 0; k < written; ++k) {
        // Power-up has no X: every caption except On writes '0'.
        p += view.powerUp[k] == kStateOn ? u'1' : u'0';
        f += state(view.fault[k]);
        s += state(view.stop[k]);
    }
    t[rec::ID].Value = id;
    t[rec::OD].Value = od;
    t[rec::OP].Value = op;
    // An OE record is rebuilt whole, with its lead, only when its buttons differ from the loaded
    // captions.
    if (view.powerUpChanged())
        t[rec::OE_P].Value = QStringLiteral("P,") + p;
    if (view.faultChanged())
        t[rec::OE_F].Value = QStringLiteral("F,") + f;
    if (view.stopChanged())
        t[rec::OE_S].Value = QStringLiteral("S,") + s;
}

QString NextPowerUpState(const QString& caption)
{
    // Any caption other than On, including X, becomes On.
    return caption == kStateOn ? kStateOff : kStateOn;
}

QString NextOutputState(const QString& caption)
{
    if (caption == kStateOn)
        return kStateOff;
    if (caption == kStateOff)
        return kStateUnchanged;
    // X and any unknown caption go to On, which closes the On, Off, X cycle.
    return kStateOn;
}

IoShownTexts ShownIoTexts(const IoView& view)
{
    IoShownTexts texts;
    for (int n = 0; n < kPoints; ++n) {
        texts.input[n] = view.inputs[n].shownText();
        texts.output[n] = view.outputs[n].shownText();
        // The function text comes from the list the opto type shows; the hidden list's selection
        // is not shown.
        texts.optoType[n] = view.optoOutput[n] ? QStringLiteral("Output") : QStringLiteral("Input");
        texts.optoFunction[n] = view.optoOutput[n] ? view.optoOut[n].shownText() : view.optoIn[n].shownText();
    }
    return texts;
}

}  // namespace kel
