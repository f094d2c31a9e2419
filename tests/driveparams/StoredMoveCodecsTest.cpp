// Stored moves: the move units, the words of the drive's two move objects, and the refusals.
#include "DriveParamTable.h"
#include "FakePrompts.h"
#include "StoredMoveCodecs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace kel;
using kel::test::FakePrompts;

namespace {

// Each test starts from the SetTravixDefaults values. The worked numbers below take the step
// resolution from these as 25000 steps per revolution, and the move unit as revolutions.
struct Moves : ::testing::Test {
    DriveState d;
    FakePrompts prompts;

    Moves() { SetTravixDefaults(d); }

    // Writes the drive-side arrays of slot k, which hold rev/s², rev/s and steps, and writes the
    // type into the project's MoveTypes. The encoders read these arrays and write into
    // d.StepParamWords.
    void driveMove(int k, double accel, double velocity, double decel, double distance, std::int32_t type = 0)
    {
        const auto i = static_cast<std::size_t>(k);
        d.driveMoves.MoveAccels[i] = accel;
        d.driveMoves.MoveVelocities[i] = velocity;
        d.driveMoves.MoveDecels[i] = decel;
        d.driveMoves.MoveDistances[i] = distance;
        d.moves.MoveTypes[i] = type;
    }

    // Copies at most n values and stops early if the encoder wrote fewer. A short list then shows
    // up as a size mismatch in the comparison, not as a read past the end.
    std::vector<double> words(std::size_t n) const
    {
        std::vector<double> out;
        for (std::size_t i = 0; i < n && i < d.StepParamWords.size(); ++i)
            out.push_back(d.StepParamWords[i].Value);
        return out;
    }
};

}  // namespace

TEST_F(Moves, ProfileWords)
{
    driveMove(0, 10, 1, 10, 250000);
    EXPECT_EQ(EncodeStoredMoveProfile(d, prompts, 0), 0);
    // The six words are high/low pairs for accel, velocity and decel, in that order, so equal
    // accel and decel give equal pairs. A pair joins as high × 65536 + low, so the velocity pair
    // 1, 16384 is the count 81920.
    EXPECT_EQ(words(6), (std::vector<double>{40, 62881, 1, 16384, 40, 62881}));
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(d.StepParamWords[i].Size, 2);
        // The words are linked 0 → 1 → … → 5, and the last Next is 0, so a walk from word 0 visits
        // them in order and stops.
        EXPECT_EQ(d.StepParamWords[i].Next, i < 5 ? static_cast<int>(i + 1) : 0);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Moves, ACollapsedMoveIsAskedAbout)
{
    // 1000 steps at 25000 (0.04 rev), 10 rev/s² both ways: the peak is 0.632 rev/s.
    const double peak = std::sqrt(0.04 * 2 * 10 * 10 / 20);
    // Ramping up to 1 rev/s at 10 rev/s² and down again takes 1²/20 + 1²/20 = 0.1 rev, more than
    // the move's 0.04 rev, so the move is collapsed. At 0.5 rev/s the ramps take only 0.025 rev,
    // so no question is asked.
    const struct {
        double velocity;
        std::int32_t type;
        PromptAnswer answer;
        std::int16_t result;
        bool asked;
        double velocityAfter;
    } cases[] = {
        {1, 0, PromptAnswer::Yes, 0, true, peak},
        {1, 0, PromptAnswer::No, -1, true, 1},
        {0.5, 0, PromptAnswer::Yes, 0, false, 0.5},
        {1, 1, PromptAnswer::Yes, 0, false, 1},   // absolute moves are never tested
        {1, -2, PromptAnswer::Yes, 0, false, 1},  // nor home moves
    };
    // Every case reuses slot 0 and plans one answer. No returns -1 and leaves the velocity at 1.
    // Yes returns 0 and stores the triangular peak as the drive-side velocity.
    for (const auto& c : cases) {
        prompts.shown.clear();
        prompts.planned = {c.answer};
        driveMove(0, 10, c.velocity, 10, 1000, c.type);
        EXPECT_EQ(EncodeStoredMoveProfile(d, prompts, 0), c.result);
        ASSERT_EQ(prompts.shown.size(), c.asked ? 1u : 0u) << c.velocity;
        if (c.asked) {
            EXPECT_EQ(prompts.shown[0].title, "Move Profile Error");
            EXPECT_EQ(prompts.shown[0].text,
                      "Move #1 is a collapsed move.  Do you wish to have Kinvora recalculate "
                      "this move as a triangular profile?");
            EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::YesNo);
        }
        EXPECT_DOUBLE_EQ(d.driveMoves.MoveVelocities[0], c.velocityAfter);
    }
    // Yes carried the new velocity into the project (revolutions: unchanged numbers).
    driveMove(0, 10, 1, 10, 1000);
    prompts.planned = {PromptAnswer::Yes};
    ASSERT_EQ(EncodeStoredMoveProfile(d, prompts, 0), 0);
    // In revolutions the project distance is the step count over the resolution, 1000 / 25000 =
    // 0.04.
    EXPECT_DOUBLE_EQ(d.moves.ProjectMoveVelocities[0], peak);
    EXPECT_DOUBLE_EQ(d.moves.ProjectMoveDistances[0], 0.04);
}

TEST_F(Moves, DistanceWords)
{
    // The seven words are the move type, the distance as a high/low pair, and then two pairs that
    // match the ramp lengths in steps. For example, 1 rev/s at 10 rev/s² needs 1²/(2 × 10) = 0.05
    // rev, which is 1250 steps. A 30 rev/s² decel gives 1/60 rev, which is 416.67 and goes out as
    // 417. 100000 steps splits as 1 × 65536 + 34464.
    const struct {
        double accel, velocity, decel, distance;
        std::int32_t type;
        std::vector<double> words;
    } cases[] = {
        // Distance -1: both distance words 65535 on the wire (-1 in 16 bits).
        {10, 1, 10, -1, 0, {0, -1, 65535, 0, 1250, 0, 1250}},
        // Absolute 10 / 30: 30 / 40 × 32767 + 1.5, left for the packet builder to round.
        {10, 1, 30, 100000, 1, {24576.75, 1, 34464, 0, 1250, 0, 417}},
        {10, 1, 10, 0, -1, {-1, 0, 0, 0, 1250, 0, 1250}},
        {10, 1, 10, 0, -2, {-2, 0, 0, 0, 1250, 0, 1250}},
        {10, 1, 10, 0, 24577, {24577, 0, 0, 0, 1250, 0, 1250}},  // a type word read back goes out again
    };
    // Slot 3 is rewritten for each case without clearing the word list. The test therefore shows
    // that each encode sets the first seven words afresh and ends the chain at word 6.
    for (const auto& c : cases) {
        driveMove(3, c.accel, c.velocity, c.decel, c.distance, c.type);
        EXPECT_EQ(EncodeStoredMoveDistance(d, prompts, 3), 0);
        EXPECT_EQ(words(7), c.words) << c.distance << " " << c.type;
        EXPECT_EQ(d.StepParamWords[6].Next, 0);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Moves, RampsTooLongOrMovesThatCannotBeSentAreRefused)
{
    // The texts say "Move #2" because slot 1 is shown one-based.
    const QString accel = "Move #2 has an acceleration defined which requires too large of a distance to reach the "
                          "defined velocity.  The download will be aborted.";
    const QString decel = "Move #2 has a deceleration defined which requires too large of a distance to reach zero "
                          "velocity.  The download will be aborted.";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Reaching 100 rev/s at 0.001 rev/s² takes 100² / 0.002 = 5,000,000 rev, which is 1.25 × 10^11
    // steps at 25000. By the time that is refused, the type word and the distance pair are already
    // written, which leaves three words. The slow decel is refused one pair later, which leaves
    // five.
    const struct {
        double accel, velocity, decel;
        QString text;
        std::size_t wordsWritten;
    } cases[] = {
        {0.001, 100, 10, accel, 3},                        // 1.25 × 10^11 steps
        {10, 100, 0.001, decel, 5}, {0, 1, 10, accel, 0},  // from a damaged file: never divided by
        {-5, 1, 10, accel, 0},      {10, 1, 0, decel, 0}, {10, nan, 10, accel, 0},
    };
    // The word list is cleared before each case, so wordsWritten counts only what this encode
    // wrote before it refused.
    for (const auto& c : cases) {
        prompts.shown.clear();
        d.StepParamWords.clear();
        driveMove(1, c.accel, c.velocity, c.decel, 0);
        EXPECT_EQ(EncodeStoredMoveDistance(d, prompts, 1), -1) << c.accel << " " << c.decel;
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].title, "Move Profile Error");
        EXPECT_EQ(prompts.shown[0].text, c.text);
        EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Critical);
        EXPECT_EQ(d.StepParamWords.size(), c.wordsWritten);
        if (c.wordsWritten > 0)
            continue;  // a ramp refusal: the profile itself can be sent
        // Zero, negative and NaN ramp values make the profile encoder refuse too, with the same
        // text and before any word is written.
        prompts.shown.clear();
        EXPECT_EQ(EncodeStoredMoveProfile(d, prompts, 1), -1);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, c.text);
        EXPECT_TRUE(d.StepParamWords.empty());
    }
    // A resolution of 0 (a damaged file) puts no word on the wire either.
    d.setup.StepResolution = 0;
    // With a step resolution of 0 both encoders return -1 and leave the word list empty.
    driveMove(1, 10, 1, 10, 0);
    EXPECT_EQ(EncodeStoredMoveProfile(d, prompts, 1), -1);
    EXPECT_EQ(EncodeStoredMoveDistance(d, prompts, 1), -1);
    EXPECT_TRUE(d.StepParamWords.empty());
}

TEST_F(Moves, ConversionsByMoveUnit)
{
    // Unit 0 is steps: 250000 steps/s² / 25000 = 10 rev/s², and the distance stays 1000 steps.
    // Unit 1 is revolutions: 2.5 rev is 62500 steps. Unit 2 scales by GearRatioMotorRevs /
    // GearRatioDistance: 50 × 1/5 = 10 and 12.5 / 5 = 2.5 rev. Unit 3 with 2 revs per unit gives 5
    // × 2 = 10.
    const struct {
        std::int16_t unit;
        double revs, distance;
        double user[4];   // accel, decel, velocity, distance in the move unit
        double drive[4];  // rev/s², rev/s², rev/s, steps
    } cases[] = {
        {0, 1, 1, {250000, 500000, 25000, 1000}, {10, 20, 1, 1000}},
        {1, 1, 1, {10, 20, 1, 2.5}, {10, 20, 1, 62500}},
        {2, 1, 5, {50, 100, 5, 12.5}, {10, 20, 1, 62500}},
        {3, 2, 1, {5, 10, 0.5, 1.25}, {10, 20, 1, 62500}},
    };
    for (const auto& c : cases) {
        d.setup.MoveUnit = c.unit;
        d.setup.GearRatioMotorRevs = c.revs;
        d.setup.GearRatioDistance = c.distance;
        d.moves.ProjectMoveAccels[4] = c.user[0];
        d.moves.ProjectMoveDecels[4] = c.user[1];
        d.moves.ProjectMoveVelocities[4] = c.user[2];
        d.moves.ProjectMoveDistances[4] = c.user[3];
        ConvertMoveToDriveUnits(d, 4);
        EXPECT_DOUBLE_EQ(d.driveMoves.MoveAccels[4], c.drive[0]) << c.unit;
        EXPECT_DOUBLE_EQ(d.driveMoves.MoveDecels[4], c.drive[1]) << c.unit;
        EXPECT_DOUBLE_EQ(d.driveMoves.MoveVelocities[4], c.drive[2]) << c.unit;
        EXPECT_DOUBLE_EQ(d.driveMoves.MoveDistances[4], c.drive[3]) << c.unit;
        // The project values are zeroed, so the back conversion has to rebuild them from the drive
        // side alone.
        d.moves.ProjectMoveAccels[4] = d.moves.ProjectMoveDecels[4] = 0;
        d.moves.ProjectMoveVelocities[4] = d.moves.ProjectMoveDistances[4] = 0;
        ConvertMoveToUserUnits(d, 4);
        EXPECT_DOUBLE_EQ(d.moves.ProjectMoveAccels[4], c.user[0]) << c.unit;
        EXPECT_DOUBLE_EQ(d.moves.ProjectMoveDecels[4], c.user[1]) << c.unit;
        EXPECT_DOUBLE_EQ(d.moves.ProjectMoveVelocities[4], c.user[2]) << c.unit;
        EXPECT_DOUBLE_EQ(d.moves.ProjectMoveDistances[4], c.user[3]) << c.unit;
    }
    // A move unit outside 0 to 3 changes nothing.
    d.setup.MoveUnit = 4;
    d.driveMoves.MoveAccels[4] = 123;
    ConvertMoveToDriveUnits(d, 4);
    EXPECT_EQ(d.driveMoves.MoveAccels[4], 123);
}

TEST_F(Moves, RoundingBackIntoTheProject)
{
    const struct {
        std::int16_t unit;
        bool extended;
        double driveVelocity, driveDistance;
        double velocity, distance;
    } cases[] = {
        {2, false, 0.123456789, 0, 0.62, 0},  // 0.61728 kept to 2 decimals
        {2, true, 0.123456789, 0, 0.61728, 0},
        {2, false, 0, -25000, 0, -5},       // -1.000 rev at 1:5 stays -5.000
        {2, false, 0, -1574.5, 0, -0.315},  // -0.3149 rounds on its magnitude
        {1, false, 0, -12345, 0, -0.493},   // revolutions: truncated to 3 decimals
        {1, true, 0, -12345, 0, -0.4938},
        {1, false, 0, -25000, 0, -1},
    };
    // NumericPrecision switches between the short and the extended number of decimals. The 1:5
    // ratio is set only for unit 2, so in revolutions the distance is simply steps / 25000; for
    // example, -12345 / 25000 = -0.4938.
    for (const auto& c : cases) {
        d.setup.MoveUnit = c.unit;
        d.setup.GearRatioMotorRevs = 1;
        d.setup.GearRatioDistance = c.unit == 2 ? 5 : 1;
        d.setup.NumericPrecision = c.extended;
        driveMove(2, 1, c.driveVelocity, 1, c.driveDistance);
        ConvertMoveToUserUnits(d, 2);
        EXPECT_DOUBLE_EQ(d.moves.ProjectMoveVelocities[2], c.velocity) << c.driveVelocity << c.driveDistance;
        EXPECT_DOUBLE_EQ(d.moves.ProjectMoveDistances[2], c.distance) << c.driveDistance;
    }
    // A resolution or a ratio of 0 from a drive leaves the project values as they were.
    for (auto [unit, resolution, revs] : {std::tuple{1, 0, 1.0}, std::tuple{2, 25000, 0.0}}) {
        d.setup.MoveUnit = static_cast<std::int16_t>(unit);
        d.setup.StepResolution = resolution;
        d.setup.GearRatioMotorRevs = revs;
        // 7 is written first so that a distance the conversion leaves alone can be seen.
        d.moves.ProjectMoveDistances[2] = 7;
        driveMove(2, 1, 1, 1, 1000);
        ConvertMoveToUserUnits(d, 2);
        EXPECT_EQ(d.moves.ProjectMoveDistances[2], 7);
    }
}

TEST_F(Moves, TheJogSlot)
{
    d.setup.MoveUnit = 0;
    d.driveMoves.JogConvUserValue = 50000;
    // In steps, 50000 user units at resolution 25000 give 2 in drive units, and converting back
    // gives 50000.
    ConvertMoveToDriveUnits(d, kJogConversionSlot);
    EXPECT_EQ(d.driveMoves.JogConvDriveValue, 2);
    d.driveMoves.JogConvUserValue = 0;
    ConvertMoveToUserUnits(d, kJogConversionSlot);
    EXPECT_EQ(d.driveMoves.JogConvUserValue, 50000);

    // Millimetres: no rounding in the jog slot.
    d.setup.MoveUnit = 2;
    d.setup.GearRatioDistance = 5;
    // 0.123456789 × 5 = 0.617283945, kept unrounded here, unlike the two decimals a move slot in
    // unit 2 gets.
    d.driveMoves.JogConvDriveValue = 0.123456789;
    ConvertMoveToUserUnits(d, kJogConversionSlot);
    EXPECT_DOUBLE_EQ(d.driveMoves.JogConvUserValue, 0.617283945);
    // The move arrays are not touched by the slot.
    EXPECT_EQ(d.driveMoves.MoveAccels[0], 0);
}

TEST_F(Moves, DecodingTheWordsOfAMove)
{
    // These are the same pairs ProfileWords expects for 10 rev/s² and 1 rev/s, and they decode
    // back to within 1e-5.
    DecodeMoveAccel(d, 40, 62881, 5);
    EXPECT_NEAR(d.driveMoves.MoveAccels[5], 10, 1e-5);
    DecodeMoveVelocity(d, 1, 16384, 5);
    EXPECT_NEAR(d.driveMoves.MoveVelocities[5], 1, 1e-5);
    const struct {
        double type, high, low;
        std::int32_t moveType;
        double distance;
    } cases[] = {
        {65535, 65535, 65535, -1, -1},           {65534, 0, 1000, -2, 1000}, {0, 1, 34464, 0, 100000},
        {24577, 32768, 0, 24577, -2147483648.0}, {40000, 0, 0, 40000, 0},  // kept whole, so it writes out unchanged
    };
    // Type words 65535 and 65534 read as -1 and -2, while 24577 and 40000 stay whole. The distance
    // pair is a signed 32-bit count, so 65535, 65535 is -1 and 32768, 0 is -2^31.
    for (const auto& c : cases) {
        DecodeMoveType(d, c.type, 6);
        DecodeMoveDistance(d, c.high, c.low, 6);
        EXPECT_EQ(d.moves.MoveTypes[6], c.moveType);
        EXPECT_EQ(d.driveMoves.MoveDistances[6], c.distance);
    }
    // Words back from a drive at resolution 20000 and 200.
    EXPECT_DOUBLE_EQ(MoveVelocityFromWords(1, 0, 20000), 1);
    // Words 1, 0 make 65536. At resolution 200 that gives the accel 1 / 0.0327676, and at
    // resolution 0 it gives 0. A high word of 65535 makes the joined count negative.
    EXPECT_DOUBLE_EQ(MoveAccelFromWords(1, 0, 200), 1 / 0.0327676);
    EXPECT_EQ(MoveAccelFromWords(1, 0, 0), 0);
    EXPECT_EQ(LongFromWords(0, 65535), 65535);
    EXPECT_EQ(LongFromWords(65535, 65535), -1);

    // A resolution of 0 leaves the drive-side value as it was.
    d.setup.StepResolution = 0;
    // MoveAccels[5] still holds the 10 decoded at the start of the test.
    DecodeMoveAccel(d, 40, 62881, 5);
    EXPECT_NEAR(d.driveMoves.MoveAccels[5], 10, 1e-5);
}

TEST_F(Moves, ProfileWordsRoundTripThroughTheDecoders)
{
    // A resolution of 36000 and fractional values on an absolute move (type 1) check that each
    // encoder and its decoder undo each other to within 1e-4.
    d.setup.StepResolution = 36000;
    driveMove(0, 12.5, 3.25, 7.75, 2000, 1);
    ASSERT_EQ(EncodeStoredMoveProfile(d, prompts, 0), 0);
    const std::vector<double> w = words(6);
    DriveState back;
    back.setup.StepResolution = 36000;
    DecodeMoveAccel(back, w[0], w[1], 0);
    DecodeMoveVelocity(back, w[2], w[3], 0);
    DecodeMoveDecel(back, w[4], w[5], 0);
    EXPECT_NEAR(back.driveMoves.MoveAccels[0], 12.5, 1e-4);
    EXPECT_NEAR(back.driveMoves.MoveVelocities[0], 3.25, 1e-4);
    EXPECT_NEAR(back.driveMoves.MoveDecels[0], 7.75, 1e-4);
}
