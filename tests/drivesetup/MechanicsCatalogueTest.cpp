// The catalogue reads both mechanics windows share: what a value that is not a number tells, and
// how long a failure lasts under each policy, with the file read again by each new action.
#include "FakePrompts.h"
#include "MechanicsCatalogue.h"
#include "SqlTestFiles.h"

#include <QDir>
#include <QTemporaryDir>

using namespace kel;
using namespace kel::test;

namespace {

// Each test gets a fresh Mech.mdb in its own temporary folder, with a table T whose Ratio column
// holds no number in either row.
class MechanicsCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Ratio is declared without a type, so SQLite keeps 'x' in row 0 and the empty string in
        // row 1 as text; the later MakeDatabase calls run their statements on this same file.
        MakeDatabase(file, {"CREATE TABLE T (Name TEXT, Ratio)", "INSERT INTO T VALUES ('a', 'x'), ('b', '')"});
    }

    // The file path and the prompts are passed as callables, so the catalogue fetches them when it
    // needs them; `failure` picks how long a read failure lasts.
    MechanicsCatalogue Make(MechanicsCatalogue::Failure failure)
    {
        return MechanicsCatalogue([this] { return file; }, [this]() -> Prompts& { return prompts; }, failure);
    }
    // Builds the full message a failure shows: a fixed lead naming the file, then the particular
    // reason in `what`.
    QString Told(const QString& what) const
    {
        return "The mechanical systems cannot be read from " + file + ": " + what;
    }

    QTemporaryDir dir;
    QString file = QDir(dir.path()).filePath(QStringLiteral("Mech.mdb"));
    FakePrompts prompts;
};

TEST_F(MechanicsCatalogueTest, AValueThatIsNoNumberIsNamed)
{
    // Each row gets a new catalogue and a cleared prompt list, so exactly one message is expected
    // per row. The column is asked for as "ratio" and the message repeats it in that spelling.
    for (int row : {0, 1}) {
        MechanicsCatalogue cat(Make(MechanicsCatalogue::Failure::PerAction));
        prompts.shown.clear();
        MechanicsCatalogue::Action action(cat);
        EXPECT_EQ(cat.number(QStringLiteral("T"), row, QStringLiteral("ratio")), 0);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text,
                  Told(QStringLiteral("its table \"T\" holds no number in column \"ratio\" of row %1.").arg(row)));
        EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Critical);
    }
}

TEST_F(MechanicsCatalogueTest, AFailureLastsOrEndsWithItsAction)
{
    for (const auto failure : {MechanicsCatalogue::Failure::Lasts, MechanicsCatalogue::Failure::PerAction}) {
        // SQLite rowid 1 is the catalogue's row 0, counted from 0, so each policy starts with a
        // number read that fails.
        MakeDatabase(file, {"UPDATE T SET Ratio = 'x' WHERE rowid = 1"});
        prompts.shown.clear();
        MechanicsCatalogue cat(Make(failure));
        {
            MechanicsCatalogue::Action action(cat);
            cat.number(QStringLiteral("T"), 0, QStringLiteral("Ratio"));
            // Once the action has failed, later reads in it return empty values and show no second
            // message.
            EXPECT_EQ(cat.text(QStringLiteral("T"), 0, QStringLiteral("Name")), QString());  // told once
            EXPECT_EQ(prompts.shown.size(), 1u);
        }
        // Mended between two actions: the next action opens the file again.
        MakeDatabase(file, {"UPDATE T SET Ratio = '2.5' WHERE rowid = 1"});
        // Under Lasts the earlier failure still holds, so the mended file reads as 0. Under
        // PerAction the new action opens the file again and reads 2.5. Neither case shows another
        // message.
        MechanicsCatalogue::Action action(cat);
        const double ratio = cat.number(QStringLiteral("T"), 0, QStringLiteral("Ratio"));
        if (failure == MechanicsCatalogue::Failure::Lasts) {
            EXPECT_TRUE(cat.failed());
            EXPECT_EQ(ratio, 0);
        } else {
            EXPECT_FALSE(cat.failed());
            EXPECT_EQ(ratio, 2.5);
        }
        EXPECT_EQ(prompts.shown.size(), 1u);
    }
}

}  // namespace
