/*
 * An MDI child window that shows the project's file text read-only, in a small fixed-pitch font
 * with light text on black and a vertical scroll bar that is always shown. Constructing the viewer
 * saves the work file through LoadConfigurationText. The registration_ member keeps it in the
 * window registry for as long as it exists.
 */
#include "ConfigurationTextViewer.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kel {

namespace {

constexpr QSize kViewerSize(560, 400);

}  // namespace

ConfigurationTextViewer::ConfigurationTextViewer(AppState& state, QWidget* parent, const QString& workFile)
    : MdiChildWindow(QStringLiteral("frmViewConfig"), parent), state_(state)
{
    setObjectName(QStringLiteral("frmViewConfig"));
    setWindowTitle(QStringLiteral("View Configuration"));

    txtConfig_ = new QPlainTextEdit(this);
    txtConfig_->setObjectName(QStringLiteral("txtConfig"));
    txtConfig_->setReadOnly(true);
    txtConfig_->setFrameShape(QFrame::NoFrame);
    txtConfig_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtConfig_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtConfig_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(8.25);
    txtConfig_->setFont(font);
    // Light text on black, in the colour of a window's background.
    QPalette colours = txtConfig_->palette();
    // The text colour is taken from Base before Base is overwritten with black; reversing these
    // two lines would give black text on black.
    colours.setColor(QPalette::Text, colours.color(QPalette::Base));
    colours.setColor(QPalette::Base, Qt::black);
    txtConfig_->setPalette(colours);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtConfig_);
    resize(kViewerSize);

    // text_ keeps the CR LF line ends; only the displayed copy is converted.
    text_ = LoadConfigurationText(state_, workFile);
    QString shown = text_;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Without this, the CR LF after the last line would show as an empty line at the end.
    if (shown.endsWith(u'\n'))
        shown.chop(1);
    txtConfig_->setPlainText(shown);
}

ConfigurationTextViewer::~ConfigurationTextViewer() = default;

// Gives the same size the constructor resizes to, so layouts that ask for a size hint get 560×400.
QSize ConfigurationTextViewer::sizeHint() const
{
    return kViewerSize;
}

}  // namespace kel
