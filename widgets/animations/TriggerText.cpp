/*
 * Parses trigger text into name and value pairs and checks them against an object's enumeration or
 * Boolean properties, looked up through its class's property table. ParseTrigger feeds
 * ConditionHolds, and the animation and effect readings differ only in how they combine the
 * results.
 */
#include "widgets/animations/TriggerText.h"

#include "scene/ClassInfo.h"
#include "scene/Persistent.h"
#include "scene/PropertyPath.h"
#include "scene/TextUtil.h"

#include <algorithm>
#include <cctype>

namespace hx {

namespace {

    std::string_view Trim(std::string_view s)
    {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
            s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
            s.remove_suffix(1);
        return s;
    }

    // Takes the text up to the first separator off rest; both come back trimmed.
    std::string_view NextToken(std::string_view& rest, char separator)
    {
        const size_t at = rest.find(separator);
        std::string_view token = rest.substr(0, at);
        // Without a separator the whole rest is the token and rest becomes empty, which ends the
        // caller's loop.
        rest = at == std::string_view::npos ? std::string_view() : Trim(rest.substr(at + 1));
        return Trim(token);
    }

    std::string Lower(std::string_view s)
    {
        std::string r(s);
        std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return r;
    }

} // namespace

std::vector<TTriggerCondition> ParseTrigger(std::string_view trigger)
{
    std::vector<TTriggerCondition> out;
    std::string_view rest = Trim(trigger);
    while (!rest.empty()) {
        std::string_view condition = NextToken(rest, ';');
        // Empty pieces, as in "a=1;;b=2" or a trailing ";", add no condition.
        if (condition.empty())
            continue;
        std::string_view value = condition;
        // "IsMouseOver = true" gives name "IsMouseOver" and value "true"; a piece without "="
        // keeps its name with an empty value.
        std::string_view name = NextToken(value, '=');
        out.push_back({ std::string(name), std::string(value) });
    }
    return out;
}

std::optional<bool> ConditionHolds(TPersistent& instance, const TTriggerCondition& condition)
{
    const TPropInfo* prop = instance.ClassType().FindProperty(condition.property);
    // Only enumeration and Boolean properties with a getter can be compared; any other kind skips
    // the condition.
    if (!prop || !prop->get || (prop->kind != TPropKind::Enum && prop->kind != TPropKind::Boolean))
        return std::nullopt;
    // The value is compared through its text form, so "true" matches a Boolean that is true.
    return SameText(PropertyValueToText(*prop, prop->get(instance)), condition.value);
}

bool TriggerMentions(std::string_view trigger, std::string_view name)
{
    // This is a plain substring test, so the name "Pressed" also matches "IsPressed=true", and
    // "IsMouseOver" matches even inside a value.
    return !trigger.empty() && !name.empty() && Lower(trigger).find(Lower(name)) != std::string::npos;
}

bool AnimationTriggerHolds(TPersistent& instance, std::string_view trigger)
{
    // Example "IsMouseOver=true;IsPressed=false" on an object with both true: the first holds, the
    // second fails and stops the loop, so the result is false.
    bool result = false;
    for (const TTriggerCondition& c : ParseTrigger(trigger)) {
        std::optional<bool> holds = ConditionHolds(instance, c);
        if (!holds)
            continue;
        result = *holds;
        if (!result)
            break;
    }
    return result;
}

bool EffectTriggerHolds(TPersistent& instance, std::string_view trigger)
{
    bool result = false;
    // With both false in the example above, the first condition gives false, the second gives
    // true, and the result is true; the animation reading would have stopped at false.
    for (const TTriggerCondition& c : ParseTrigger(trigger))
        if (std::optional<bool> holds = ConditionHolds(instance, c))
            result = *holds;
    return result;
}

} // namespace hx
