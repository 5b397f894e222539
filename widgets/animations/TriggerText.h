// The trigger language: "IsMouseOver=true;IsPressed=false", conditions on enumeration
// (Boolean included) properties of the announcing object, and how animations and effects
// read a trigger when a property name is announced.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hx {

class TPersistent;

struct TTriggerCondition {
    std::string property;
    std::string value;
};

// Conditions separated by ";", each "Name=Value", both trimmed of surrounding blanks.
std::vector<TTriggerCondition> ParseTrigger(std::string_view trigger);

// Whether the condition holds on instance: empty when instance has no enumeration property of
// that name (the condition is skipped: it neither holds nor fails).
std::optional<bool> ConditionHolds(TPersistent& instance, const TTriggerCondition& condition);

// Whether trigger mentions the announced name (case-insensitive substring, as "IsMouseOver"
// in "IsMouseOver=true").
bool TriggerMentions(std::string_view trigger, std::string_view name);

// An animation's reading: conditions in order, stopping at the first that fails; true only
// when the last evaluated condition held (false when none was evaluated).
bool AnimationTriggerHolds(TPersistent& instance, std::string_view trigger);

// An effect's reading: every condition that can be evaluated in turn, the last one deciding;
// false when none can.
bool EffectTriggerHolds(TPersistent& instance, std::string_view trigger);

} // namespace hx
