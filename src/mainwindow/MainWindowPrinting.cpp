// The common file and print dialogs and the printing of the project.
#include "MainWindow.h"

#include "ControllerTypes.h"
#include "PrinterCanvas.h"
#include "ProjectReport.h"
#include "QtLinkWindow.h"
#include "SaveLocation.h"
#include "StoredMoveSetupWindow.h"
#include "MenuDialog.h"
#include "WaitWindow.h"

#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace kel {

QString MainWindow::askOpenFileName()
{
    if (openFileDialog)
        return openFileDialog();
    QFileDialog d(this, QStringLiteral("Open File"), OpenDialogFolder(state_), QStringLiteral("Kel files (*.kel *.KEL)"));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);  // no default suffix: a typed name is the file's name
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

namespace {

QFileDialog* NewSaveDialog(QWidget* parent, const QString& initialName)
{
    auto* d = new QFileDialog(parent, QStringLiteral("Save File As"), QString(), QStringLiteral("Kel files (*.kel *.KEL)"));
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setFileMode(QFileDialog::AnyFile);
    d->setDefaultSuffix(QStringLiteral("kel"));
    d->selectFile(initialName);
    return d;
}

QString ChosenFile(const QFileDialog& d, int result)
{
    if (result != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

}  // namespace

QString MainWindow::askSaveFileName(const QString& initialName)
{
    if (saveFileDialog)
        return saveFileDialog(initialName);
    // The save question needs the name before it answers.
    const std::unique_ptr<QFileDialog> d(NewSaveDialog(this, initialName));
    return ChosenFile(*d, d->exec());
}

void MainWindow::chooseSaveFileName(const QString& initialName, std::function<void(const QString& path)> chosen)
{
    if (saveFileDialog) {
        chosen(saveFileDialog(initialName));
        return;
    }
    QFileDialog* d = NewSaveDialog(this, initialName);
    saveAsDialog_ = d;
    // Taken as it is chosen: a dialog that closes at once is gone before its result is handed on.
    auto file = std::make_shared<QString>();
    connect(d, &QFileDialog::finished, d, [d, file](int result) { *file = ChosenFile(*d, result); });
    ShowMenuDialog(d, [file, chosen = std::move(chosen)](int) { chosen(*file); });
}

QPrinter& MainWindow::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void MainWindow::askPrint(std::function<void(bool print)> answered)
{
    auto* d = new QPrintDialog(&printer(), this);
    d->setWindowTitle(QStringLiteral("Print"));
    // No page numbers or selection; printing to a PDF file is offered whatever printers there are
    // (with none installed the dialog would offer nothing).
    d->setOptions(QAbstractPrintDialog::PrintToFile);
    ShowMenuDialog(d, [answered = std::move(answered)](int result) { answered(result == QDialog::Accepted); });
}

void MainWindow::printerSetup()
{
    auto* d = new QPageSetupDialog(&printer(), this);
    d->setWindowTitle(QStringLiteral("Print Setup"));
    // The project prints one page to a sheet: without the toolkit's pages-per-sheet frame the
    // dialog fits a screen of 640 by 480.
    if (auto* perSheet = d->findChild<QWidget*>(QStringLiteral("pagesPerSheetButtonGroup"))) {
        perSheet->hide();
        d->adjustSize();
    }
    ShowMenuDialog(d);
}

void MainWindow::printProject()
{
    auto canvas = std::make_unique<PrinterCanvas>(printer());
    if (!canvas->isActive()) {
        canvas.reset();
        state_.prompts().tell(QString(), PrintStartFailureText(printer()), PromptIcon::Warning);
        // A printer whose job did not begin refuses every later setting: start afresh.
        printer_.reset();
        return;
    }
    ReportOptions options;
    if (IsTravixType(state_.project.ControllerType)) {
        if (RegisteredWindow* w = state_.windows.registry.find(WindowKind::Program)) {
            w->writeBack();
            if (auto* moves = dynamic_cast<StoredMoveSetupWindow*>(w))
                moves->UpdateMoveProfile();
        }
    } else if (const RegisteredWindow* editor = state_.windows.registry.find(WindowKind::Program)) {
        options.ProgramWindowOpen = true;
        options.EditorText = editor->shownText();
    }
    // A window of the printout's own: a transfer's wait window may be up beneath it.
    if (!printWait_)
        printWait_ = new WaitWindow(this);
    WaitWindow* wait = printWait_;
    options.status = [wait](const QString& text) {
        wait->setMessage(text);
        if (!wait->isWaitShown())
            wait->showWait();
    };
    setEnabled(false);
    PrintProject(state_, *canvas, options);
    wait->closeWait();
    setEnabled(true);
    updateMenu();
}

}  // namespace kel
