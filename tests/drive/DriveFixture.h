#pragma once
// A Travix project with its defaults on a simulated drive: what the drive tests share.
#include "DriveParamTable.h"
#include "DriveSequences.h"
#include "DriveTestSupport.h"

#include <gtest/gtest.h>

namespace kel::test {

class DriveFixture : public DriveLinkFixture {
protected:
    void SetUp() override
    {
        DriveLinkFixture::SetUp();
        SetTravixDefaults(state.drive);
        FillDriveParamTable(state.drive);
    }

    // A request with its checksum, as the program sends it.
    static QByteArray Packet(std::initializer_list<int> bytes);

    // Puts a drive setup into the simulated drive: every object a read-all reads, as the drive
    // would hold it after a download of `setup`.
    static void LoadDrive(sim::DriveSim& drive, const DriveSetup& setup);

    // The object numbers the drive was asked for, in order.
    std::vector<int> ReadObjects() const;
};

}  // namespace kel::test
