// Writes the help page of the program folder from the program's own command tables at build time.
//
//   kel_helpgen OUTPUT.html
//
// The page is written under a temporary name and renamed when complete.
#include "HelpPage.h"

#include <QSaveFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kel_helpgen OUTPUT.html\n");
        return 2;
    }
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(kel::HelpPageHtml().toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "kel_helpgen: %s: %s\n", argv[1], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
