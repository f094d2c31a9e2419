// Every window of every controller type, opened in a main window of its starting size (640 by
// 480), checked for what a user cannot get at: a button that can be neither seen nor scrolled to,
// a caption or label cut short, a dialog away from the middle of the main window, a fixed child
// window offering to be minimised or maximised, a window larger than the area that shows no scroll
// bar. The wizard is walked page by page for each type, on to the project builder page. Windows
// with a size of their own open at it and grow only as far as their content's least size (pages
// hidden for the type not counted), with no empty band inside their frame; those whose own size
// fits the area, and those without one, fit there without scrolling on every page (a child
// window's own size is its outer size, frame and title bar included), and every window of its own -- the main window, each dialog, the
// toolkit's own among them -- fits a screen of 640 by 480 with the frame a desktop draws around it;
// a window opens with the focus on a control the user can act on, and shows the program's icon;
// every number field is wide enough for its widest value; a scroll bar's thumb stands at the start
// of its groove while the view is at the start, as long against the groove as the view against
// the content.
#include "ConfigurationTextViewer.h"
#include "DriveFixture.h"
#include "DriveParamTable.h"
#include "LookupTables.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "NumberInputField.h"
#include "ProgramFolderFor.h"
#include "ProjectFixture.h"
#include "ProjectModel.h"
#include "ControllerDefaults.h"
#include "ControllerTypes.h"
#include "QtProgramIcon.h"
#include "TabWidgetPages.h"
#include "WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <set>

using namespace kel;
using namespace kel::test;

namespace {

// The text as drawn: a single "&" marks the mnemonic and takes no room.
QString Shown(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

int LinesWidth(const QFontMetrics& fm, const QString& text)
{
    int width = 0;
    for (const QString& line : text.split(u'\n'))
        width = qMax(width, fm.horizontalAdvance(line));
    return width;
}

// The frame and title bar a desktop draws around a window of its own. The test platform draws
// none, so the program's own assumption stands in; it must leave room for a title bar at least as
// tall as the one seen on a real desktop (24 pixels).
QMargins DesktopFrame(const QWidget& w)
{
    const QMargins frame = WindowFrameMargins(w);
    return frame.top() >= 24 && frame.left() >= 1 && frame.right() >= 1 && frame.bottom() >= 1
        ? frame
        : QMargins(1, 24, 1, 1);
}

// The width a desktop's title bar needs for the whole caption: its bold title font (at least 11
// points), the window's icon and close box and the minimise and maximise boxes it asks for.
int DesktopCaptionNeed(const QWidget& w)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() < 11)
        font.setPointSizeF(11);
    const QFontMetrics fm(font);
    int boxes = 2;  // the icon and the close box
    for (Qt::WindowType hint : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        if (w.windowFlags() & hint)
            ++boxes;
    return fm.horizontalAdvance(w.windowTitle()) + boxes * fm.height() * 3 / 2 + 2 * fm.averageCharWidth();
}

// A control the user can act on: a window opens with the focus on one, not in a box that only
// shows a value or on a bar of tabs without captions (a text of many lines is scrolled, read only
// or not).
bool ActsOn(const QWidget* w)
{
    if (!w || !w->isEnabled())
        return false;
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    if (auto* tabs = qobject_cast<const QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (!tabs->tabText(i).isEmpty())
                return true;
        return false;
    }
    return true;
}

// The widgets a user could mean: shown, and not the tab bar's own scroll arrows.
bool Counts(const QWidget* w)
{
    return w->isVisible() && !qobject_cast<const QTabBar*>(w->parentWidget());
}

class Sweep {
public:
    explicit Sweep(QMainWindow& main) : main_(main) {}

    QStringList problems;

    // A child window of the main window's area, on every page of its tabs.
    void child(QMdiSubWindow& sub)
    {
        QWidget* w = sub.widget();
        const QString name =
            (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()) + " "
            + type;
        if (!checked_.insert(name).second)
            return;
        QApplication::processEvents();
        opening(*w, sub, name);
        const Qt::WindowFlags flags = sub.windowFlags();
        if (!qobject_cast<ConfigurationTextViewer*>(w)
            && (!(flags & Qt::CustomizeWindowHint)
                || (flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))))
            problems << name + ": fixed border with a minimise or maximise box";
        QMdiArea* area = sub.mdiArea();
        ownSize(*w, sub.size(), sub.contentsMargins(), name);
        if (sub.size() != w->size().grownBy(sub.contentsMargins()))
            problems << name
                    + QStringLiteral(": frame %1x%2 around a window of %3x%4")
                          .arg(sub.width())
                          .arg(sub.height())
                          .arg(w->width())
                          .arg(w->height());
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
            thumb(*area, *bar, name);
        const QRect reach = Reach(*area);
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
            if (bar->maximum() > bar->minimum() && !bar->isVisible())
                problems << name + ": the area would scroll but shows no scroll bar";
        titleFits(sub, name);
        if (!reach.contains(sub.geometry()))
            problems << name
                    + QStringLiteral(": frame out of reach (%1,%2 %3x%4)")
                          .arg(sub.x())
                          .arg(sub.y())
                          .arg(sub.width())
                          .arg(sub.height());
        eachPage(*w, [&] {
            inside(*w, name);
            fitsArea(sub, name);
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
                if (!Counts(b) || !b->isEnabled())
                    continue;
                const QRect r(b->mapTo(area->viewport(), QPoint()), b->size());
                if (!reach.contains(r))
                    problems << name + ": " + b->objectName() + " out of reach";
            }
        });
    }

    // A dialog or a window of its own, once for each caption it comes up with.
    void dialog(QWidget& d)
    {
        const QString name =
            (d.objectName().isEmpty() ? QString::fromLatin1(d.metaObject()->className()) : d.objectName()) + " \""
            + d.windowTitle() + "\"";
        if (!checked_.insert(name).second)
            return;
        QApplication::processEvents();
        opening(d, d, name);
        const QMargins frame = DesktopFrame(d);
        ownSize(d, d.size().grownBy(frame), frame, name, DesktopCaptionNeed(d));
        titleFits(d, name);
        if (const int need = DesktopCaptionNeed(d); need > d.width())
            problems << name + QStringLiteral(": caption needs %1 on a desktop, has %2").arg(need).arg(d.width());
        const QPoint off = d.frameGeometry().center() - main_.frameGeometry().center();
        // A dialog that centred would leave the screen is kept on it by the system, as it should be.
        QRect centred(QPoint(), d.frameGeometry().size());
        centred.moveCenter(main_.frameGeometry().center());
        const bool fits = !d.screen() || d.screen()->geometry().contains(centred);
        if (fits && off.manhattanLength() > 2)
            problems << name + QStringLiteral(": centred %1,%2 away from the main window").arg(off.x()).arg(off.y());
        // Laid out sensibly, a dialog is never wider or taller than the screen it opens on.
        if (d.screen()
            && !QRect(QPoint(), d.screen()->availableGeometry().size()).contains(QRect(QPoint(), centred.size())))
            problems << name
                    + QStringLiteral(": %1x%2 does not fit a screen of %3x%4")
                          .arg(centred.width())
                          .arg(centred.height())
                          .arg(d.screen()->availableGeometry().width())
                          .arg(d.screen()->availableGeometry().height());
        // The program starts on a screen of 640 by 480 too: every window fits there with its frame
        // and title bar, so its buttons and values are on the screen.
        fitsTheSmallestScreen(d, name);
        eachPage(d, [&] { inside(d, name); });
    }

    // One page of a window that shows its pages in turn (the wizard's steps), under its own name.
    void page(QWidget& window, const QString& name)
    {
        if (!checked_.insert(name).second)
            return;
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        inside(window, name);
    }

    bool saw(const QString& name) const { return checked_.count(name) > 0; }

    // With the frame and title bar a desktop draws around it, the window is no larger than a
    // screen of 640 by 480.
    void fitsTheSmallestScreen(const QWidget& w, const QString& name)
    {
        const QSize outer = w.size().grownBy(DesktopFrame(w));
        if (outer.width() > 640 || outer.height() > 480)
            problems << name
                    + QStringLiteral(": %1x%2 with its frame does not fit a screen of 640x480")
                          .arg(outer.width())
                          .arg(outer.height());
    }

    // Child windows are checked once for each controller type, as their pages differ by type.
    QString type;

private:
    // The sizes windows are drawn at (3570 by 1290 twips and the like, 15 twips a pixel).
    inline static const std::map<QString, QSize> kOwnSizes = {
        {QStringLiteral("frmDnldTarget"), {238, 86}},
        {QStringLiteral("frmWizard"), {606, 320}},
        {QStringLiteral("frmTravixFinish"), {606, 320}},
        {QStringLiteral("fmAbout"), {316, 354}},
        {QStringLiteral("fmAxis"), {525, 315}},
        {QStringLiteral("fmProgEditor"), {565, 412}},
        {QStringLiteral("frmIOStatus"), {574, 360}},
        {QStringLiteral("frmAxisStepper"), {570, 315}},
        {QStringLiteral("frmIOStepper"), {533, 184}},
        {QStringLiteral("frmConverter"), {256, 134}},
        {QStringLiteral("frmConfigMotor"), {562, 283}},
        {QStringLiteral("frmMoveSetup"), {511, 320}},
        {QStringLiteral("frmStepStatus"), {578, 340}},
        {QStringLiteral("frmRunJog"), {410, 142}},
        {QStringLiteral("frmWaveformAdjust"), {700, 300}},
        {QStringLiteral("frmSetupOffset"), {360, 200}},
        {QStringLiteral("frmOpLog"), {441, 249}},
        {QStringLiteral("frmDriveInfo"), {318, 282}},
        {QStringLiteral("frmViewConfig"), {560, 400}},  // the program's own, a sizable window
    };

    // As it opens: the focus on a control the user can act on, and the program's icon in its
    // title bar (the frame's, for a child window).
    void opening(QWidget& w, QWidget& titleBar, const QString& name)
    {
        if (QWidget* focus = w.focusWidget(); focus && !ActsOn(focus))
            problems << name + ": opens with the focus in " + focus->objectName() + " ("
                    + QString::fromLatin1(focus->metaObject()->className()) + ")";
        const QIcon program = ProgramIcon();
        if (program.isNull()
            || titleBar.windowIcon().pixmap(16, 16).toImage() != program.pixmap(16, 16).toImage())
            problems << name + ": shows another icon than the program's";
    }

    // What the window's content needs at the least, its tab widgets' hidden pages not counted.
    static QSize LeastSize(QWidget& window)
    {
        std::vector<std::pair<QWidget*, QSizePolicy>> hidden;
        for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (!tabs->isTabVisible(i)) {
                    hidden.emplace_back(tabs->widget(i), tabs->widget(i)->sizePolicy());
                    tabs->widget(i)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
                }
        const QSize least = window.minimumSizeHint();
        for (const auto& [page, policy] : hidden)
            page->setSizePolicy(policy);
        return least;
    }

    // At its own size, or larger only as far as its content (and for a window of its own, its
    // caption on a desktop) needs. A child window's own size is its outer size: its frame and
    // title bar are inside it.
    void ownSize(QWidget& w, const QSize& outer, const QMargins& frame, const QString& name, int captionNeed = 0)
    {
        const auto own = kOwnSizes.find(w.objectName());
        if (own == kOwnSizes.end())
            return;
        // The whole caption is content too.
        const QSize least = LeastSize(w).expandedTo(QSize(captionNeed, 0)).grownBy(frame);
        // An own size larger than the smallest screen is cut to it.
        const QSize ownSize = own->second.boundedTo(QSize(640, 480));
        // A child window sized while it was still a window of its own had a window's wider
        // layout margins: 2 pixels a side.
        const QSize most = ownSize.expandedTo(least + QSize(4, 4));
        if (outer.width() < ownSize.width() || outer.height() < ownSize.height()
            || outer.width() > most.width() || outer.height() > most.height())
            problems << name
                    + QStringLiteral(": %1x%2, not %3x%4 grown only to its content's %5x%6")
                          .arg(outer.width())
                          .arg(outer.height())
                          .arg(ownSize.width())
                          .arg(ownSize.height())
                          .arg(least.width())
                          .arg(least.height());
    }

    // A child window whose own size fits the area (with its frame) opens inside it unscrolled; so
    // does every window without a size of its own, which takes the size the program gives it.
    void fitsArea(QMdiSubWindow& sub, const QString& name)
    {
        const auto own = kOwnSizes.find(sub.widget()->objectName());
        QMdiArea& area = *sub.mdiArea();
        const QSize room = area.contentsRect().size();
        const bool mustFit = own == kOwnSizes.end() || QSize(room).expandedTo(own->second) == room;
        if (!mustFit)
            return;
        const QScrollBar* h = area.horizontalScrollBar();
        const QScrollBar* v = area.verticalScrollBar();
        if (h->maximum() > h->minimum() || v->maximum() > v->minimum()
            || !QRect(QPoint(), area.viewport()->size()).contains(sub.geometry()))
            problems << name
                    + QStringLiteral(": %1x%2 at %3,%4 needs scrolling in an area of %5x%6")
                          .arg(sub.width())
                          .arg(sub.height())
                          .arg(sub.x())
                          .arg(sub.y())
                          .arg(room.width())
                          .arg(room.height());
    }

    // A bar of an area that scrolls: the view opens at the start, and the thumb is drawn there,
    // as long against its groove as the view is against the content.
    void thumb(QMdiArea& area, QScrollBar& bar, const QString& name)
    {
        if (bar.maximum() <= bar.minimum())
            return;
        const bool vertical = bar.orientation() == Qt::Vertical;
        const QString which = name + (vertical ? ": vertical" : ": horizontal");
        if (bar.value() != bar.minimum()) {
            problems << which + " view does not open at the start";
            return;
        }
        QStyleOptionSlider opt;
        opt.initFrom(&bar);
        opt.subControls = QStyle::SC_All;
        opt.orientation = bar.orientation();
        opt.minimum = bar.minimum();
        opt.maximum = bar.maximum();
        opt.sliderPosition = bar.sliderPosition();
        opt.sliderValue = bar.value();
        opt.singleStep = bar.singleStep();
        opt.pageStep = bar.pageStep();
        opt.upsideDown = vertical ? bar.invertedAppearance()
                                  : bar.invertedAppearance() != (bar.layoutDirection() == Qt::RightToLeft);
        const QRect groove = bar.style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, &bar);
        const QRect slider = bar.style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, &bar);
        const auto start = [vertical](const QRect& r) { return vertical ? r.top() : r.left(); };
        const auto length = [vertical](const QRect& r) { return vertical ? r.height() : r.width(); };
        const int view = vertical ? area.viewport()->height() : area.viewport()->width();
        const int content = view + bar.maximum() - bar.minimum();
        const int want =
            qMax(length(groove) * view / content, bar.style()->pixelMetric(QStyle::PM_ScrollBarSliderMin, &opt, &bar));
        if (start(slider) != start(groove))
            problems << which
                    + QStringLiteral(" thumb drawn %1 px from the start of its groove")
                          .arg(start(slider) - start(groove));
        if (qAbs(length(slider) - want) > 1)
            problems << which
                    + QStringLiteral(" thumb %1 px long for a view of %2 in %3 (%4 px)")
                          .arg(length(slider))
                          .arg(view)
                          .arg(content)
                          .arg(want);
    }

    // The caption beside the title bar's own buttons.
    void titleFits(QWidget& w, const QString& name)
    {
        const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
        const Qt::WindowFlags flags = w.windowFlags();
        const int box = w.style()->pixelMetric(QStyle::PM_TitleBarButtonSize, nullptr, &w);
        int buttons = 1;  // the close box, or the system menu's room
        for (Qt::WindowType hint :
             {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
            if (flags & hint)
                ++buttons;
        const int need = fm.horizontalAdvance(w.windowTitle()) + buttons * box + 2 * fm.averageCharWidth();
        if (need > w.width())
            problems << name + QStringLiteral(": caption needs %1, has %2").arg(need).arg(w.width());
    }

    // Where the area's children can be seen, scrolled or not, in the viewport's coordinates.
    static QRect Reach(QMdiArea& area)
    {
        const QScrollBar* h = area.horizontalScrollBar();
        const QScrollBar* v = area.verticalScrollBar();
        const QSize view = area.viewport()->size();
        return {h->minimum() - h->value(), v->minimum() - v->value(), view.width() + h->maximum() - h->minimum(),
                view.height() + v->maximum() - v->minimum()};
    }

    // Runs `check` on the window as it is, then once on every other page of its tabs.
    static void eachPage(QWidget& window, const std::function<void()>& check)
    {
        check();
        for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
            if (!tabs->isVisible())
                continue;
            const int first = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == first || !tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                    continue;
                if (TabWidgetPages* pages = TabWidgetPages::of(*tabs))
                    pages->selectPage(i);
                else
                    tabs->setCurrentIndex(i);
                QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                check();
            }
        }
    }

    // Every enabled button wholly inside the window, and every text wholly shown.
    void inside(QWidget& window, const QString& name)
    {
        for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
            if (!Counts(b))
                continue;
            if (b->isEnabled() && !Unclipped(window, *b, b->rect()))
                problems << name + ": " + b->objectName() + " cut off by its frame";
            textFits(window, name, *b);
        }
        for (QLabel* l : window.findChildren<QLabel*>())
            if (Counts(l))
                textFits(window, name, *l);
        for (NumberInputField* f : window.findChildren<NumberInputField*>())
            if (Counts(f))
                valueFits(name, *f);
    }

    // A number field shows its widest value whole: the room QLineEdit draws text in (its contents
    // less its text margins and 2 pixels a side) holds it.
    void valueFits(const QString& name, NumberInputField& f)
    {
        QStyleOptionFrame opt;
        opt.initFrom(&f);
        opt.lineWidth = f.hasFrame() ? f.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &f) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        const QRect contents = f.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &f);
        const QMargins m = f.textMargins();
        const int room = contents.width() - m.left() - m.right() - 2 * 2;
        const QString widest = f.widestValueText();
        const int need = f.fontMetrics().horizontalAdvance(widest);
        if (need > room)
            problems << name + ": " + f.objectName()
                    + QStringLiteral(" shows \"%1\" in %2 of the %3 pixels it needs").arg(widest).arg(room).arg(need);
    }

    // The rect (in `w`'s coordinates) is not cut by `w` or any of its parents up to the window.
    static bool Unclipped(QWidget& window, QWidget& w, const QRect& r)
    {
        const QRect own(w.mapTo(&window, r.topLeft()), r.size());
        for (QWidget* p = &w; p && p != &window; p = p->parentWidget()) {
            const QRect area(p->mapTo(&window, QPoint()), p->size());
            if (!area.contains(own))
                return false;
        }
        return QRect(QPoint(), window.size()).contains(own);
    }

    void textFits(QWidget& window, const QString& name, QWidget& w)
    {
        QString text;
        QRect room = w.contentsRect();
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        bool wrap = false;
        if (auto* label = qobject_cast<QLabel*>(&w)) {
            if (!label->pixmap().isNull() || label->text().isEmpty())
                return;
            text = label->text();
            if (label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
                QTextDocument doc;
                doc.setDefaultFont(label->font());
                doc.setHtml(text);
                text = doc.toPlainText();
            }
            const int m = label->margin();
            room.adjust(m, m, -m, -m);
            align = label->alignment();
            wrap = label->wordWrap();
        } else if (auto* button = qobject_cast<QAbstractButton*>(&w)) {
            text = button->text();
            if (text.isEmpty())
                return;
            if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
                QStyleOptionButton opt;
                opt.initFrom(button);
                opt.text = text;
                room = button->style()->subElementRect(
                    qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                    &opt, button);
            } else {
                align = Qt::AlignCenter;
                auto* tool = qobject_cast<QToolButton*>(button);
                const bool under = tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon;
                if (!button->icon().isNull() && !under)
                    room.adjust(button->iconSize().width() + 4, 0, 0, 0);
            }
        } else {
            return;
        }
        // Line ends after the last line take no room that shows.
        text = Shown(text);
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        const QFontMetrics fm = w.fontMetrics();
        const QString what = name + ": " + (w.objectName().isEmpty() ? text : w.objectName()) + " \"" + text + "\"";
        QSize need;
        if (wrap) {
            const QRect r = fm.boundingRect(room, int(align) | Qt::TextWordWrap, text);
            need = r.size();
        } else {
            need = QSize(LinesWidth(fm, text), fm.height() * int(text.count(u'\n') + 1));
        }
        if (need.width() > room.width() || need.height() > room.height() + 2) {
            problems << what
                    + QStringLiteral(" needs %1x%2, has %3x%4")
                          .arg(need.width())
                          .arg(need.height())
                          .arg(room.width())
                          .arg(room.height());
            return;
        }
        const QRect drawn = QStyle::alignedRect(w.layoutDirection(), align, need, room);
        if (!Unclipped(window, w, drawn))
            problems << what + " cut off by its frame";
    }

    QMainWindow& main_;
    std::set<QString> checked_;
};

// The wizard as a user takes it for one controller type: the type chosen on its first page, then
// each page that Next leads to, checked as it shows; a motor picked where Next waits for one, and
// every mechanical system (and for a ratio of the user's own, every move unit) tried on the page
// that lists them. The walk ends on the summary with Cancel, or for a Travix type with Accept,
// which hands over to the builder page.
void WalkWizard(Sweep& sweep, QWidget& wizard, const QString& type, int option)
{
    const auto shown = [&wizard]() -> QWidget* {
        for (QWidget* f : wizard.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (f->objectName().startsWith(QLatin1String("fraStep")) && f->isVisible())
                return f;
        return nullptr;
    };
    const auto press = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); };
    // An option takes a click on its circle or its text only.
    const auto choose = [](QRadioButton* r) {
        QStyleOptionButton opt;
        opt.initFrom(r);
        opt.text = r->text();
        QTest::mouseClick(r, Qt::LeftButton, {},
                          r->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &opt, r).center());
    };
    const QString walk = "frmWizard " + type;
    auto* radio = wizard.findChild<QRadioButton*>(QStringLiteral("radioController%1").arg(option));
    auto* next = wizard.findChild<QPushButton*>(QStringLiteral("cmdNav3"));
    if (!radio || !next) {
        sweep.problems << walk + ": no option or no Next";
        wizard.close();
        return;
    }
    // Keys go to the field that has the focus, as a user's do.
    if (QApplication::activeWindow() != &wizard)
        QApplication::setActiveWindow(&wizard);
    const auto key = [&sweep, &walk](QWidget* field, Qt::Key k) {
        field->setFocus(Qt::OtherFocusReason);
        QWidget* focused = QApplication::focusWidget();
        if (!focused || (focused != field && !field->isAncestorOf(focused))) {
            sweep.problems << walk + ": " + field->objectName() + " takes no focus";
            return;
        }
        QTest::keyClick(focused, k);
    };
    choose(radio);
    if (!radio->isChecked()) {
        sweep.problems << walk + ": the type cannot be chosen";
        wizard.close();
        return;
    }
    for (int guard = 0; guard < 20; ++guard) {
        QWidget* page = shown();
        if (!page)
            break;
        const QString name = walk + " " + page->objectName();
        if (auto* motors = page->findChild<QComboBox*>(QStringLiteral("cboWMType"))) {
            for (int i = 0; i < motors->count() && !next->isEnabled(); ++i)
                key(motors, Qt::Key_Down);
        }
        sweep.page(wizard, name);
        if (auto* systems = page->findChild<QListWidget*>(QStringLiteral("DBList1"))) {
            for (int row = 0; row < systems->count(); ++row) {
                key(systems, row == 0 ? Qt::Key_Home : Qt::Key_Down);
                if (!systems->currentItem())
                    continue;
                const QString system = name + " " + systems->currentItem()->text();
                sweep.page(wizard, system);
                // A ratio of the user's own is captioned in the move unit.
                auto* ratio = page->findChild<QWidget*>(QStringLiteral("fraWMRatio"));
                auto* units = page->findChild<QComboBox*>(QStringLiteral("cboMUnit"));
                if (ratio && units && ratio->isVisible())
                    for (int unit = 0; unit < units->count(); ++unit) {
                        key(units, unit == 0 ? Qt::Key_Home : Qt::Key_Down);
                        sweep.page(wizard, system + " " + units->currentText());
                    }
            }
        }
        if (page->objectName() == QLatin1String("fraStep28")) {
            auto* finish = wizard.findChild<QPushButton*>(QStringLiteral("cmdNav4"));
            if (finish && finish->isEnabled() && finish->text() == QLatin1String("&Accept"))
                press(finish);
            else
                wizard.close();
            return;
        }
        if (!next->isEnabled()) {
            sweep.problems << name + ": Next cannot be pressed";
            break;
        }
        press(next);
        if (shown() == page) {
            sweep.problems << name + ": Next leaves the page shown";
            break;
        }
    }
    wizard.close();
}

class WindowReach : public DriveFixture {
protected:
    // In the motor editor: a new motor's name and main values typed, the rotor inertia's caption
    // double-clicked (the units converter) and Advanced pressed; then the editor is left without
    // saving the motor.
    void NewMotorsOwnWindows(QWidget& editor)
    {
        // Typed as a user types: a click into the field, then the keys to whatever took the focus.
        const auto typeInto = [](QWidget* field, const QString& text) {
            QTest::mouseClick(field, Qt::LeftButton);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focus, text);
        };
        auto* name = editor.findChild<QComboBox*>(QStringLiteral("cboMotorName"));
        ASSERT_TRUE(name && name->lineEdit());
        typeInto(name->lineEdit(), QStringLiteral("SWEEP1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const std::pair<const char*, const char*> values[] = {
            {"txtOPCurrent", "2"}, {"txtKt", "1"}, {"txtIGEN", "2"}, {"txtMInertia", "0.3"}, {"txtToothCnt", "50"}};
        for (const auto& [field, text] : values)
            if (auto* edit = editor.findChild<QLineEdit*>(QLatin1String(field)); edit && edit->isEnabled())
                typeInto(edit, QLatin1String(text));
        if (auto* inertia = editor.findChild<QLabel*>(QStringLiteral("Label3")))
            QTest::mouseDClick(inertia, Qt::LeftButton);
        if (auto* advanced = editor.findChild<QPushButton*>(QStringLiteral("cmdAction5")))
            QTest::mouseClick(advanced, Qt::LeftButton);
        prompts.planned.clear();
        prompts.plan(PromptAnswer::No);  // not saved
        editor.close();
        prompts.planned.clear();
    }

    void SetUp() override
    {
        DriveFixture::SetUp();
        InitTables(state);
        state.settingsPath = dir.filePath(QStringLiteral("kinvora.ini"));
    }

    void TearDown() override
    {
        if (window)
            window->unloadOpenForms();
        window.reset();
        DriveFixture::TearDown();
    }

    void OpenAs(const QString& type)
    {
        if (IsTravixType(type)) {
            state.project.ControllerFamily = kFamilyTravix;
            state.project.ControllerType = type;
            // A motor of the library, in a setup the download takes: Project Update goes through
            // the Quellix values and the question whether to adjust H1 and H2 to the waveform.
            if (type == QLatin1String("Travix")) {
                SetTravixDefaults(state.drive);
                DriveSetup& s = state.drive.setup;
                s.MotorName = QStringLiteral("K17H036");
                SetSmallMotor(s);
            }
        } else {
            SetCommandProjectType(state, type);
        }
        state.project.ProjectModified = false;
        state.project.ProjectFileName = dir.filePath(QStringLiteral("reach.kel"));
    }

    ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
    std::unique_ptr<MainWindow> window;
};

}  // namespace

TEST_F(WindowReach, EveryWindowOfEveryTypeIsWithinReachAtTheStartingSize)
{
    auto& drive = AddDrive();
    LoadDrive(drive, state.drive.setup);
    drive.SetValue(116, 0x20);  // the stored-move option
    window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
    window->attachLink(*link);
    link->SetWindows(&windows);
    window->show();
    // The main window takes a screen of 640 by 480 with its frame: its status bars are on it.
    ASSERT_EQ(window->size().grownBy(DesktopFrame(*window)), QSize(640, 480));
    Sweep sweep(*window);
    sweep.fitsTheSmallestScreen(*window, QStringLiteral("fmOldMain"));

    // Modal windows are checked as they come up, then answered: the tuning windows as a user
    // who goes on, every other by its close box.
    // The wizard is walked through once for each type.
    struct Type {
        QString name;
        int option;  // of the wizard's first page
    };
    const std::vector<Type> types = {{"K140", 2},       {"K150", 3},    {"Q3140", 4},          {"Q3150", 5},
                                     {"V5140", 0},      {"V5150", 1},   {"Calyra", 6},         {"Calyra23", 8},
                                     {"Calyra240V", 7}, {"Travix", 14}, {"Travix - Orvane", 9}};
    const Type* current = nullptr;
    QStringList walked;
    // The motor editor opens the advanced one from its Advanced button, once for each editor.
    QPointer<QWidget> motorEditor;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        sweep.dialog(*modal);
        if (modal->objectName() == "frmWizard" && current && !walked.contains(current->name)) {
            walked << current->name;
            WalkWizard(sweep, *modal, current->name, current->option);
        } else if (modal->objectName() == "frmSetupOffset") {
            modal->findChild<QPushButton*>("cmdOK")->click();
        } else if (modal->objectName() == "frmConfigMotor" && motorEditor != modal) {
            motorEditor = modal;
            // Pressed after this answer: the advanced editor is answered from its own loop.
            // Once, as a user enters a motor of their own: the converter and the advanced editor
            // come up from it, and are answered from their own loops.
            if (!sweep.saw(QStringLiteral("frmAdvConfigMotor \"Motor Editor - Advanced\"")))
                QTimer::singleShot(0, modal, [this, modal] { NewMotorsOwnWindows(*modal); });
            else
                modal->close();
        } else {
            modal->close();
        }
    });
    answer.start();

    // Buttons and keys in child windows that open further windows.
    const auto followUps = [&](QWidget& w) {
        if (w.objectName() == "frmAxisStepper") {
            for (const char* button : {"cmdEditMotor", "Command1"})
                if (auto* b = w.findChild<QPushButton*>(button); b && b->isEnabled())
                    b->click();
            if (auto* kt = w.findChild<QLineEdit*>("txtMTKt"))
                QTest::mouseDClick(kt, Qt::LeftButton);
        } else if (w.objectName() == "frmStepStatus") {
            for (const char* button : {"cmdFaultHis", "cmdDriveInfo"})
                if (auto* b = w.findChild<QPushButton*>(button); b && b->isEnabled())
                    b->click();
            QTest::keyClick(&w, Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier);
        }
    };

    // Items that act on the focused field, end the program, or load firmware from a file; the
    // toolkit's own dialogs (files, print, printer setup) come up for the first type alone.
    const QStringList skipped = {"mnuCopy",      "mnuCut",         "mnuPaste", "mnuSelectAll", "mnuEditClear",
                                 "mnuFileItem10", "mnuHelpCommand", "help",     "mnuFLASH"};
    const QStringList toolkits = {"mnuFileItem1", "mnuFileItem3", "mnuFileItem7", "mnuFileItem8", "open"};
    for (const Type& t : types) {
        const QString& type = t.name;
        current = &t;
        const bool first = &t == &types.front();
        if (!first) {
            window->saveFileDialog = [](const QString&) { return QString(); };
            window->openFileDialog = [] { return QString(); };
        }
        sweep.type = type;
        SCOPED_TRACE(type.toStdString());
        std::vector<QList<QAction*>> groups;
        for (QAction* menu : window->menuBar()->actions())
            if (menu->menu())
                groups.push_back(menu->menu()->actions());
        groups.push_back(window->findChild<QToolBar*>("Toolbar1")->actions());
        for (const QList<QAction*>& group : groups) {
            for (QAction* a : group) {
                OpenAs(type);
                window->updateMenu();
                if (a->isSeparator() || !a->isVisible() || !a->isEnabled() || skipped.contains(a->objectName())
                    || (!first && toolkits.contains(a->objectName())) || a->objectName().startsWith("mnuFileArray"))
                    continue;
                SCOPED_TRACE(a->objectName().toStdString());
                const QList<QWidget*> before = QApplication::topLevelWidgets();
                a->trigger();
                QTest::qWait(20);
                // The start-up dialog that the wizard or New Project may end in, closed, hides the
                // main window as the program's end.
                if (!window->isVisible())
                    window->show();
                for (QMdiSubWindow* sub : window->mdiArea()->subWindowList()) {
                    sweep.child(*sub);
                    followUps(*sub->widget());
                }
                QTest::qWait(20);
                for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
                    sweep.child(*sub);
                // Windows of their own (the terminal) are placed as dialogs are.
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && !before.contains(top) && top != window.get()) {
                        sweep.dialog(*top);
                        top->close();
                    }
                window->unloadOpenForms();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QTest::qWait(10);
            }
        }
    }
    answer.stop();
    // The windows that only some paths bring up were brought up.
    QStringList unseen;
    for (const Type& t : types)
        unseen << "frmWizard " + t.name + " fraStep28";
    unseen << QStringLiteral("frmTravixFinish \"Kel Project Builder\"")
           << QStringLiteral("Wizardform1 \"Kel Kinvora Startup\"")
           << QStringLiteral("frmDnldTarget \"Select Download Target\"")
           << QStringLiteral("frmDnldTarget \"Select Upload Source\"")
           << QStringLiteral("frmSetupOffset \"Set Quellix Values\"")
           << QStringLiteral("frmWaveformAdjust \"Setup Waveform Components\"")
           << QStringLiteral("frmConfigMotor \"Motor Editor\"")
           << QStringLiteral("frmAdvConfigMotor \"Motor Editor - Advanced\"")
           << QStringLiteral("frmConverter \"Units Converter\"")
           << QStringLiteral("QPageSetupDialog \"Print Setup\"") << QStringLiteral("QPrintDialog \"Print\"")
           << QStringLiteral("QFileDialog \"Open File\"") << QStringLiteral("QFileDialog \"Save File As\"")
           << QStringLiteral("fmAbout K140") << QStringLiteral("frmViewConfig K140");
    unseen.removeIf([&sweep](const QString& name) { return sweep.saw(name); });
    EXPECT_TRUE(unseen.isEmpty()) << unseen.join(u'\n').toStdString();
    EXPECT_TRUE(sweep.problems.isEmpty()) << sweep.problems.join(u'\n').toStdString();
}
