#pragma once
// The I/O functions a command-language controller offers on its discrete inputs, outputs and opto
// points, by model: the entries of each list in order with their code letters, the extra entries
// that only some inputs get, and which entry a stored code selects. One table per kind; the
// window, its write-back and the I/O status window all read these.
//
//   IoList row = InputRowList(IoModelForType("Calyra"), 1);   // 15 entries, "Analog", "Registration Axis 1"
//   int shown = row.positionOf(u'N');                        // 15, "Analog"
//   int other = InputRowList(IoModel::Calyra, 7).positionOf(u'N');   // "Unassigned": no Analog on input 7
#include <QChar>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kel {

// The list models; the K140 uses the V5140's lists, the K150 the V5150's, the Calyra types the
// V5140's with their own reading of input codes.
enum class IoModel { Q3140, Q3150, V5140, V5150, Calyra };

// Nothing for a type that is none of the nine command-language types.
std::optional<IoModel> IoModelForType(const QString& controllerType);

enum class IoListKind { Input, Output, OptoInput, OptoOutput };

// The entries one list box shows, with the code of each and the entry shown for a code it does
// not know.
struct IoList {
    QStringList names;
    QString codes;  // one letter per entry
    int defaultIndex = 0;

    int size() const { return static_cast<int>(names.size()); }
    // The entry a stored code selects: the first entry with the code, else the default entry.
    int positionOf(QChar code) const;
};

// The list of one kind as the Fill operations build it, without row extras.
IoList BaseList(IoListKind kind, IoModel model);
// The list of discrete input n (1 to 8): the model's list with that input's extras ("Analog" on
// inputs 1 to 6 of the Calyra types, the registration entries on input 1 and, on the two-axis
// models, input 2).
IoList InputRowList(IoModel model, int input);
IoList OutputRowList(IoModel model);
IoList OptoInputRowList(IoModel model);
IoList OptoOutputRowList(IoModel model);

// The position a reading gives a code: the code's entry in the list followed by the extras that
// reading knows ("Analog" for the Calyra reading, then the registration entry), else the list's
// default entry. A position past a row's own entries shows that row's default entry.
std::int16_t SetPosition(IoListKind kind, IoModel reading, QChar code);

// The Fill operations append the names of one list; the Set operations give a code's position.
void Fill_ID_Q3140(QStringList& list);
void Fill_ID_Q3150(QStringList& list);
void Fill_ID_V5140(QStringList& list);
void Fill_ID_V5150(QStringList& list);
void Fill_OD_Q3140(QStringList& list);
void Fill_OD_Q3150(QStringList& list);
void Fill_OD_V5140(QStringList& list);
void Fill_OD_V5150(QStringList& list);
void Fill_OptoIn_Q3140(QStringList& list);
void Fill_OptoIn_Q3150(QStringList& list);
void Fill_OptoIn_V5140(QStringList& list);
void Fill_OptoIn_V5150(QStringList& list);
void Fill_OptoOut_Q3140(QStringList& list);
void Fill_OptoOut_Q3150(QStringList& list);
void Fill_OptoOut_V5140(QStringList& list);
void Fill_OptoOut_V5150(QStringList& list);
std::int16_t Set_ID_Q3140(QChar code);
std::int16_t Set_ID_Q3150(QChar code);
std::int16_t Set_ID_V5140(QChar code);
std::int16_t Set_ID_V5150(QChar code);
std::int16_t Set_ID_Calyra(QChar code);
std::int16_t Set_OD_Q3140(QChar code);
std::int16_t Set_OD_Q3150(QChar code);
std::int16_t Set_OD_V5140(QChar code);
std::int16_t Set_OD_V5150(QChar code);
std::int16_t Set_OptoIn_Q3140(QChar code);
std::int16_t Set_OptoIn_Q3150(QChar code);
std::int16_t Set_OptoIn_V5140(QChar code);
std::int16_t Set_OptoIn_V5150(QChar code);
std::int16_t Set_OptoOut_Q3140(QChar code);
std::int16_t Set_OptoOut_Q3150(QChar code);
std::int16_t Set_OptoOut_V5140(QChar code);
std::int16_t Set_OptoOut_V5150(QChar code);

// The code a shown name writes back, looked up by name in the program's function table of that
// kind; "?" when no name begins the text.
QString CodeForShownName(IoListKind kind, const QString& shownName);

}  // namespace kel
