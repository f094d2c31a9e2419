/*
 * Builds the modal start-up dialog: the logo and product pictures sit beside the title and maker
 * details, above a row of four large buttons, one for each start-up choice. Pictures and icons are
 * found through PicturePath; a missing one hides its label or leaves its button text-only. Each
 * showing resets the upload flag, centres the dialog and gives Upload Project the keyboard focus.
 * A click accepts the dialog and then runs its choice on the shared state and commands.
 */
#include "StartupChoicesDialog.h"

#include "WindowPlacement.h"

#include "MakerDetails.h"
#include "ProgramPictures.h"
#include "AppState.h"
#include "StartupChoices.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace kel {

namespace {

// Icon edge in pixels; it is also the size at which addChoice checks that the icon yields an
// image.
constexpr int kChoiceIconSize = 48;

QLabel* PictureLabel(const char* name, const QString& picture, int height, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    const QString path = PicturePath(picture);
    // An empty path skips loading; a file that cannot be read also gives a null pixmap.
    const QPixmap pixmap = path.isEmpty() ? QPixmap() : QPixmap(path);
    if (pixmap.isNull())
        label->hide();  // the dialog works without its pictures
    else
        label->setPixmap(pixmap.scaledToHeight(height, Qt::SmoothTransformation));
    return label;
}

QLabel* TextLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace

StartupChoicesDialog::StartupChoicesDialog(AppState& state, MainCommands& commands, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state), commands_(commands)
{
    setObjectName(QStringLiteral("Wizardform1"));
    setWindowTitle(QStringLiteral("Kel Kinvora Startup"));
    setModal(true);

    auto* pictures = new QVBoxLayout;
    pictures->addWidget(PictureLabel("imgLogo", QStringLiteral("startup-logo"), 64, this));
    pictures->addWidget(PictureLabel("imgProduct", QStringLiteral("startup-product"), 96, this));
    pictures->addStretch();

    auto* title = TextLabel("lblTitle", QStringLiteral("Kinvora ") + maker::kVersion, this);
    QFont titleFont = title->font();
    // The title is 2.2 times the inherited size, so a 9 point font becomes 19.8 point.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2.2);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: #8b0000;"));

    auto* maker = new QVBoxLayout;
    maker->addWidget(title);
    maker->addSpacing(8);
    maker->addWidget(TextLabel("lblMaker", maker::kName, this));
    maker->addWidget(TextLabel("lblStreet", maker::kStreet, this));
    maker->addWidget(TextLabel("lblCity", maker::kCity, this));
    maker->addWidget(TextLabel("lblPhone", maker::kPhone, this));
    maker->addWidget(TextLabel("lblFax", maker::kFax, this));
    maker->addWidget(TextLabel("lblWeb", maker::kWeb, this));
    maker->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(pictures);
    top->addSpacing(16);
    // Stretch factor 1 gives any extra width to the maker column rather than the pictures.
    top->addLayout(maker, 1);

    QToolButton* upload = addChoice("cmdUpload", QStringLiteral("Upload Project"),
                                    QStringLiteral("Click to Upload from the Drive"), QStringLiteral("startup-upload"));
    QToolButton* launch =
        addChoice("cmdLaunch", QStringLiteral("Launch Now"), QStringLiteral("Click to Enter Kinvora Directly"),
                  QStringLiteral("startup-launch"));
    QToolButton* wizard =
        addChoice("cmdnew", QStringLiteral("Project Wizard"),
                  QStringLiteral("Click to Start Kinvora through a Project Wizard"), QStringLiteral("startup-wizard"));
    QToolButton* open = addChoice("cmdexist", QStringLiteral("Open an Existing Project"),
                                  QStringLiteral("Click to Open an Existing File"), QStringLiteral("startup-open"));

    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {upload, launch, wizard, open})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // The dialog is held at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Kept so that showEvent can give this button the focus.
    firstChoice_ = upload;
    connect(upload, &QToolButton::clicked, this, [this] { choose(UploadProject); });
    connect(launch, &QToolButton::clicked, this, [this] { choose(LaunchNow); });
    connect(wizard, &QToolButton::clicked, this, [this] { choose(StartProjectWizard); });
    connect(open, &QToolButton::clicked, this, [this] { choose(OpenExistingProject); });
}

QToolButton* StartupChoicesDialog::addChoice(const char* name, const QString& caption, const QString& tooltip,
                                             const QString& picture)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(tooltip);
    // Large, but each only as wide as its caption needs at the least: the four side by side fit a
    // 640 x 480 screen. They share what room the dialog has beyond that.
    button->setMinimumSize(96, 96);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setIconSize(QSize(kChoiceIconSize, kChoiceIconSize));
    const QString path = PicturePath(picture);
    const QIcon icon = path.isEmpty() ? QIcon() : QIcon(path);
    // The test asks for an actual pixmap at the size in use, so an icon that yields no image gets
    // the text-only style instead.
    if (!icon.pixmap(kChoiceIconSize).isNull()) {
        button->setIcon(icon);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    return button;
}

void StartupChoicesDialog::showEvent(QShowEvent* event)
{
    // Runs before the base handler, so the upload flag is already clear once the dialog is
    // visible.
    StartupDialogShown(state_);
    QDialog::showEvent(event);
    CenterForm(*this);
    // The keyboard user sees at once where Enter goes: the style draws a button's focus frame only
    // in a window whose focus the keyboard moved.
    setAttribute(Qt::WA_KeyboardFocusChange);
    firstChoice_->setFocus(Qt::TabFocusReason);
}

void StartupChoicesDialog::keyPressEvent(QKeyEvent* event)
{
    // Accepting the event and returning keeps it from QDialog's handler, which would reject the
    // dialog on Escape.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

template <typename Choice> void StartupChoicesDialog::choose(Choice choice)
{
    // The dialog leaves the screen first: what the choice shows next stands alone.
    accept();
    // This runs inside the clicked signal, before exec() returns, with the dialog already hidden;
    // state_ and commands_ must therefore outlive the dialog.
    choice(state_, commands_);
}

}  // namespace kel
