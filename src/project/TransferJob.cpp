/*
 * Gives a whole-project transfer its own copy of the project, link, drive and settings, taken by
 * the outermost job and shared by nested ones through AppState::transfer. The free functions
 * choose what an exchange uses: the transfer's copy first, else the held settings, else the live
 * ones.
 */
#include "TransferJob.h"

#include "ProjectBaseline.h"

namespace kel {

namespace {

std::unique_ptr<AppState> CopyOf(const AppState& state)
{
    // Null when a transfer already runs, so the constructor joins that copy instead of taking
    // another.
    if (state.transfer)
        return nullptr;
    auto copy = std::make_unique<AppState>();
    copy->project = state.project;
    copy->link = state.link;
    copy->drive = state.drive;
    copy->settingsPath = state.settingsPath;
    copy->currentDateTime = state.currentDateTime;
    return copy;
}

}  // namespace

TransferJob::TransferJob(AppState& state)
    : state_(state), own_(CopyOf(state)), copy_(own_ ? *own_ : *state.transfer)
{
    if (own_)
        state_.transfer = own_.get();
}

TransferJob::~TransferJob()
{
    // Only the job that took the copy clears it, so a nested job ending leaves the outer
    // transfer's copy in place.
    if (own_)
        state_.transfer = nullptr;
}

void TransferJob::NoteSentToUnit() const
{
    NoteProjectSentToUnit(state_, copy_);
}

const LinkSettings& LinkInUse(const AppState& state)
{
    if (state.transfer)
        return state.transfer->link;
    return state.comm.HeldSettings ? *state.comm.HeldSettings : state.link;
}

LinkSettings& ExchangeLink(AppState& state)
{
    if (state.transfer)
        return state.transfer->link;
    // While the link is held, this copies the live settings into HeldSettings, so writes through
    // the returned reference leave the user's own settings as they were.
    KeepHeldSettings(state.comm);
    return state.comm.HeldSettings ? *state.comm.HeldSettings : state.link;
}

std::int16_t FamilyInUse(const AppState& state)
{
    return state.transfer ? state.transfer->project.ControllerFamily : state.project.ControllerFamily;
}

}  // namespace kel
