/*
 * Builds a fixed-size modal dialog with two password boxes of up to four characters, Erase, Send
 * and Cancel. Each box edit goes through PasswordEntry, which keeps the passwords and decides
 * whether Send is enabled. Send and Erase first check the link with WaitsForLinkFree, which reruns
 * the same slot once the link is free. They then go out through SendPasswordLine. Only a
 * successful Send closes the dialog; Erase leaves it open.
 */
#include "PasswordEntryDialog.h"

#include "WindowPlacement.h"

#include <QShowEvent>

#include "AppState.h"
#include "LinePort.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace kel {

namespace {

// Keeps out of a password box every character the unit does not take, typed or pasted.
class PasswordValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The whole text is checked, pasted text included. One refused character rejects the edit, so
    // pasting "ab-1" leaves the box unchanged.
    State validate(QString& input, int& /*pos*/) const override
    {
        for (QChar c : input) {
            if (!IsPasswordKey(c))
                return Invalid;
        }
        return Acceptable;
    }
};

QLineEdit* PasswordBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    // The length limit and the validator both apply while typing and pasting.
    box->setMaxLength(4);
    box->setAlignment(Qt::AlignCenter);
    box->setValidator(new PasswordValidator(box));
    return box;
}

QPushButton* Button(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Without auto-default, a focused button does not become the dialog's default button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

PasswordEntryDialog::PasswordEntryDialog(LinePort& line, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      line_(line)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Password Setup"));
    setModal(true);

    txtOperPass_ = PasswordBox("txtOperPass", this);
    txtAdminPass_ = PasswordBox("txtAdminPass", this);
    auto* erase = Button("cmdErasePass", QStringLiteral("Erase the Password on the Current Unit"), this);
    cmdSendPass_ = Button("cmdSendPass", QStringLiteral("&Send Password"), this);
    // Stays disabled until a box holds text, as PasswordEntry decides in boxChanged.
    cmdSendPass_->setEnabled(false);
    auto* cancel = Button("cmdCancel", QStringLiteral("Can&cel"), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Operator Password"), this), 0, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("Administrator Password"), this), 0, 1, Qt::AlignHCenter);
    layout->addWidget(txtOperPass_, 1, 0);
    layout->addWidget(txtAdminPass_, 1, 1);
    layout->addWidget(erase, 2, 0, 1, 2);
    layout->addWidget(cmdSendPass_, 3, 0);
    layout->addWidget(cancel, 3, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Both boxes' current texts go to PasswordEntry on each change; only the named box's text is
    // stored.
    connect(txtOperPass_, &QLineEdit::textChanged, this, [this] { boxChanged(PasswordEntry::Box::Operator); });
    connect(txtAdminPass_, &QLineEdit::textChanged, this, [this] { boxChanged(PasswordEntry::Box::Administrator); });
    connect(cmdSendPass_, &QPushButton::clicked, this, &PasswordEntryDialog::sendPassword);
    connect(erase, &QPushButton::clicked, this, &PasswordEntryDialog::erasePassword);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PasswordEntryDialog::sendPassword()
{
    // When the link is busy this returns here, and the lambda calls sendPassword again later with
    // the texts current at that time.
    if (WaitsForLinkFree(line_.state().comm, *this, [this] { sendPassword(); }))
        return;
    // On failure the dialog stays open for another try.
    if (SendPasswordLine(line_, entry_.sendLine(line_.state().link.UnitAddress)))
        accept();
}

void PasswordEntryDialog::erasePassword()
{
    if (WaitsForLinkFree(line_.state().comm, *this, [this] { erasePassword(); }))
        return;
    // The result is not checked; Erase never closes the dialog.
    SendPasswordLine(line_, ErasePasswordLine(line_.state().link.UnitAddress));
}

void PasswordEntryDialog::boxChanged(PasswordEntry::Box box)
{
    entry_.changed(box, txtOperPass_->text(), txtAdminPass_->text());
    cmdSendPass_->setEnabled(entry_.sendEnabled());
}

void PasswordEntryDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centering runs after the base class has handled the show.
    CenterForm(*this);
}

}  // namespace kel
