/*
 * Builds the About child window: a column of horizontally centred labels, with the title and
 * product name in 15-point bold italic, followed by the version, the maker's details from
 * MakerDetails, an information line and the web address. The Close button calls
 * MdiChildWindow::closeWindow. The window has a fixed size of 316×354.
 */
#include "AboutWindow.h"

#include "MakerDetails.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kel {

namespace {

// The object name comes from a Latin-1 C string, so each label can be found by its name.
QLabel* Line(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

}  // namespace

AboutWindow::AboutWindow(QWidget* parent) : MdiChildWindow(QStringLiteral("fmAbout"), parent)
{
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(QStringLiteral("About"));

    QLabel* title = Line("lblTitle", QStringLiteral(" Kel Motion "), this);
    QLabel* product = Line("lblProduct", QStringLiteral(" Kinvora"), this);
    // Both title labels get the same enlarged font; every other label keeps the default font.
    for (QLabel* big : {title, product}) {
        QFont f = big->font();
        f.setPointSize(15);
        f.setBold(true);
        f.setItalic(true);
        big->setFont(f);
    }

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(close, &QPushButton::clicked, this, &MdiChildWindow::closeWindow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(product);
    layout->addWidget(Line("lblVersion", QStringLiteral("Version ") + maker::kVersion, this));
    layout->addSpacing(12);
    layout->addWidget(Line("lblMaker", maker::kName, this));
    layout->addWidget(Line("lblStreet", maker::kStreet, this));
    layout->addWidget(Line("lblCity", maker::kCity, this));
    layout->addWidget(Line("lblPhone", maker::kPhone, this));
    layout->addSpacing(12);
    layout->addWidget(Line("lblInfo", QStringLiteral("For More Information or Technical Assistance"), this));
    layout->addWidget(Line("lblWeb", maker::kWeb, this));
    layout->addStretch();
    layout->addWidget(close, 0, Qt::AlignHCenter);
    // The fixed size overrides the layout's own size hint.
    setFixedSize(316, 354);
}

}  // namespace kel
