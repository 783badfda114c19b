/*
 * Plays an ad as a timed panel and reports how it ended through End. The routine PlayToEnd decides
 * completion; Update only counts `left` down for the countdown text and the bar. Close and
 * OnDisable end the ad early with their own states.
 */
#include "platform/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace vx {

void AdOverlay::Play(std::string_view unitId, bool rewarded, float seconds, Finished onFinished) {
    if (playing) End(AdsShowCompletionState::Unknown);
    unit = unitId;
    finished = std::move(onFinished);
    duration = std::max(0.f, seconds);
    left = duration;
    // No countdown can equal -1, so the first ShowSecondsLeft always writes the text, even for a
    // zero-length ad.
    shownSeconds = -1;
    playing = true;
    if (labelFor) {
        labelFor(rewarded);
    } else {
        if (titleText) titleText->SetText(rewarded ? "Rewarded video" : "Advertisement");
        if (closeText) closeText->SetText(rewarded ? "Skip (no reward)" : "Close");
    }
    if (rewardText) rewardText->gameObject().SetActive(rewarded);
    if (panel) panel->SetActive(true);
    ShowSecondsLeft();
    routine = StartCoroutine(PlayToEnd(duration));
}

Routine AdOverlay::PlayToEnd(float seconds) {
    co_await WaitForRealSeconds{seconds};
    // Cleared before End, because the callback may call Play, whose new handle would otherwise be
    // wiped here.
    routine = {};
    End(AdsShowCompletionState::Completed);
}

void AdOverlay::Close() {
    if (!playing) return;
    // Stopped first, so the timer cannot later complete an ad that was skipped.
    if (routine) StopCoroutine(routine);
    routine = {};
    End(AdsShowCompletionState::Skipped);
}

void AdOverlay::End(AdsShowCompletionState state) {
    playing = false;
    left = 0;
    if (panel) panel->SetActive(false);
    // The callback is taken out and the state reset before the call, so it may start another ad
    // without having its new state overwritten.
    auto callback = std::move(finished);
    finished = nullptr;
    if (callback) callback(state);
}

void AdOverlay::Update() {
    if (!playing) return;
    left = std::max(0.f, left - Time::unscaledDeltaTime);
    ShowSecondsLeft();
}

void AdOverlay::ShowSecondsLeft() {
    // Rounded up: 4.2 seconds left shows 5, and 0 appears only when the time is out.
    const int whole = static_cast<int>(std::ceil(left));
    if (countdownText && whole != shownSeconds) countdownText->SetText(std::to_string(whole));
    shownSeconds = whole;
    // With 6 of 15 seconds left the bar stands at 0.6; a zero duration counts as full and avoids
    // the division.
    if (progressFill) progressFill->fillAmount = duration > 0 ? 1.f - left / duration : 1.f;
}

void AdOverlay::OnDisable() {
    // Routines stop with the component: an ad cut off this way ends with an unknown completion, which pays nothing.
    routine = {};
    if (playing) End(AdsShowCompletionState::Unknown);
}

void AdOverlay::OnDestroy() {
    if (onDestroyed) {
        auto told = std::move(onDestroyed);
        onDestroyed = nullptr;
        told();
    }
}

}  // namespace vx
