/*
 * Maps the program's settings record onto the settings store and back. LoadSettings reloads the
 * store and fills each field through small loaders. They fall back to a default when a value is
 * absent, of another type or unusable, and log any value of the wrong type. SaveSettings reloads
 * the store, overwrites the values it owns and saves it. Both call the store's Load themselves, so
 * callers need not load it first. The daily task's target time is stored as eight raw bytes,
 * converted by a matching pair of helpers.
 */
#include "config/clock_data.h"

#include "config/KeyStore.h"
#include "platform/Log.h"

#include <bit>
#include <cmath>

namespace hx {

namespace {

    constexpr const char* DefaultFont = "宋体";
    constexpr int32_t DefaultFontSize = 60;
    constexpr uint32_t DefaultStartColor = 0x66666666;
    constexpr uint32_t DefaultEndColor = 0xF0F8F8F8;
    constexpr const char* DefaultCity = "北京";
    constexpr int32_t DefaultShowIndex = -1;
    constexpr int32_t DefaultAlpha = 10;
    constexpr int32_t DefaultFrmTop = 30;
    // FrmLeft is placed this many pixels left of the work area's right edge: a 1920-pixel work
    // area gives 1640.
    constexpr int LeftMargin = 280;

    // Names the type the log line expects; HeldInWords names what was actually found. The empty
    // return after each switch only covers a value outside the enumeration.
    const char* TypeInWords(KeyStore::Type type)
    {
        switch (type) {
        case KeyStore::Type::String:
            return "text in double quotes";
        case KeyStore::Type::Dword:
            return "a number (dword:)";
        case KeyStore::Type::Binary:
            return "bytes (hex:)";
        }
        return "";
    }

    const char* HeldInWords(KeyStore::Type type)
    {
        switch (type) {
        case KeyStore::Type::String:
            return "text";
        case KeyStore::Type::Dword:
            return "a number";
        case KeyStore::Type::Binary:
            return "bytes";
        }
        return "";
    }

    void LogWrongType(const KeyStore& store, std::string_view name, KeyStore::Type expected)
    {
        // Only reached when Exists is true, so TypeOf has a value to dereference.
        Log("settings: \"" + std::string(name) + "\" holds " + HeldInWords(*store.TypeOf(name)) + " where "
            + TypeInWords(expected) + " is expected; its default is used");
    }

    // A present value of another type counts as absent, with a line in the log.
    std::optional<std::string> ReadString(const KeyStore& store, std::string_view name)
    {
        auto v = store.ReadString(name);
        if (!v && store.Exists(name))
            LogWrongType(store, name, KeyStore::Type::String);
        return v;
    }

    std::optional<uint32_t> ReadDword(const KeyStore& store, std::string_view name)
    {
        auto v = store.ReadDword(name);
        if (!v && store.Exists(name))
            LogWrongType(store, name, KeyStore::Type::Dword);
        return v;
    }

    void LoadText(std::string& field, const KeyStore& store, std::string_view name, const char* fallback)
    {
        field = fallback;
        if (auto v = ReadString(store, name))
            field = *v;
        // A stored empty text counts as absent, so the fallback replaces it too.
        if (field.empty())
            field = fallback;
    }

    void LoadColor(uint32_t& field, const KeyStore& store, std::string_view name, uint32_t fallback)
    {
        field = fallback;
        if (auto v = ReadDword(store, name))
            field = *v;
        // A stored zero is replaced by the fallback as well, so a colour never loads as 0.
        if (field == 0)
            field = fallback;
    }

    void LoadInt(int32_t& field, const KeyStore& store, std::string_view name, int32_t fallback)
    {
        field = fallback;
        // There is no range check here: the cast reinterprets the 32 bits. A stored 4294967295
        // reads back as -1, which is how SaveSettings's cast stores a ShowIndex of -1.
        if (auto v = ReadDword(store, name))
            field = static_cast<int32_t>(*v);
    }

    // The stored target of a daily task: an 8-byte little-endian double, a time of day plus 1
    // when it lies on the next day. Anything else cannot be a target the task window set.
    std::optional<double> ReadTaskTime(const KeyStore& store)
    {
        auto bytes = store.ReadBinary("TaskTime");
        if (!bytes || bytes->size() != sizeof(double)) {
            Log("settings: the daily task has no usable \"TaskTime\"; it is not restored");
            return std::nullopt;
        }
        // The bytes are assembled lowest first, so the result does not depend on the host's byte
        // order; TaskTimeBytes splits them in the same order.
        uint64_t bits = 0;
        for (size_t i = 0; i < sizeof bits; ++i)
            bits |= uint64_t { (*bytes)[i] } << (8 * i);
        double t = std::bit_cast<double>(bits);
        // A value of 1.5 passes and stands for noon of the next day. NaN, infinities, negatives
        // and anything from 2 up are refused.
        if (!std::isfinite(t) || t < 0 || t >= 2) {
            Log("settings: the daily task's \"TaskTime\" is out of range; it is not restored");
            return std::nullopt;
        }
        return t;
    }

    KeyStore::Bytes TaskTimeBytes(double t)
    {
        uint64_t bits = std::bit_cast<uint64_t>(t);
        KeyStore::Bytes bytes(sizeof bits);
        for (size_t i = 0; i < sizeof bits; ++i)
            bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
        return bytes;
    }

} // namespace

TsettingsRec& Settings()
{
    // Built on the first call; every later call returns the same object.
    static TsettingsRec rec;
    return rec;
}

int AstroIndexOf(const std::string& name)
{
    for (size_t i = 0; i < AstroSigns.size(); ++i)
        if (name == AstroSigns[i])
            return static_cast<int>(i);
    // An unknown name gives the first sign rather than an error value.
    return 0;
}

void LoadSettings(TsettingsRec& rec, KeyStore& store, int workAreaWidth)
{
    // The result is not checked. A missing or unreadable file leaves only the values that could be
    // read, and every field below falls back to its default where one is missing.
    store.Load();

    LoadText(rec.Font, store, "Font", DefaultFont);

    LoadInt(rec.FontSize, store, "FontSize", DefaultFontSize);
    // Out-of-range sizes go back to the default, including negatives that come from a large stored
    // dword.
    if (rec.FontSize < 20 || rec.FontSize > 90)
        rec.FontSize = DefaultFontSize;

    LoadColor(rec.StartColor, store, "StartColor", DefaultStartColor);
    LoadColor(rec.EndColor, store, "EndColor", DefaultEndColor);
    LoadText(rec.City, store, "City", DefaultCity);
    // Any non-empty text is taken, whether or not it is one of the signs; AstroIndexOf later maps
    // an unknown one to index 0.
    LoadText(rec.Astro, store, "Astro", AstroSigns[0]);

    // Without a stored value CheckTime keeps whatever the record already held.
    if (auto v = ReadDword(store, "CheckTime"))
        rec.CheckTime = *v != 0;

    LoadInt(rec.ShowIndex, store, "ShowIndex", DefaultShowIndex);
    LoadInt(rec.Alpha, store, "Alpha", DefaultAlpha);
    // Written as "Frmtop": the names match without regard to case, so this is the same value.
    LoadInt(rec.FrmTop, store, "FrmTop", DefaultFrmTop);
    // The stored left edge is deliberately ignored: the clock always starts at the right side.
    rec.FrmLeft = workAreaWidth - LeftMargin;

    // Without a stored TaskEvery every task field keeps its earlier value. A non-zero TaskEvery
    // arms the task only when a valid TaskTime is there; otherwise the task is switched off.
    // TaskAction is reset to 0 only when the task is restored.
    if (auto every = ReadDword(store, "TaskEvery")) {
        rec.TaskEvery = *every != 0;
        rec.TaskArmed = rec.TaskEvery;
        if (rec.TaskEvery) {
            if (auto t = ReadTaskTime(store)) {
                rec.TaskTime = *t;
                rec.TaskAction = 0;
                if (auto action = ReadDword(store, "TaskAction"))
                    rec.TaskAction = static_cast<int32_t>(*action);
            } else {
                rec.TaskEvery = rec.TaskArmed = false;
            }
        }
    }
}

bool SaveSettings(const TsettingsRec& rec, KeyStore& store, int windowLeft, int windowTop)
{
    // Re-read first, as opening the registry key would: values written by others since the
    // load, and values this program does not know, are kept.
    store.Load();

    store.WriteString("Font", rec.Font);
    store.WriteDword("FontSize", static_cast<uint32_t>(rec.FontSize));
    store.WriteDword("StartColor", rec.StartColor);
    store.WriteDword("EndColor", rec.EndColor);
    store.WriteString("City", rec.City);
    store.WriteString("Astro", rec.Astro);
    store.WriteDword("CheckTime", rec.CheckTime ? 1 : 0);
    store.WriteDword("Alpha", static_cast<uint32_t>(rec.Alpha));
    store.WriteDword("ShowIndex", static_cast<uint32_t>(rec.ShowIndex));
    // Taken from the window's live edges, not from rec.FrmTop or rec.FrmLeft. FrmLeft is stored
    // even though LoadSettings ignores it.
    store.WriteDword("Frmtop", static_cast<uint32_t>(windowTop));
    store.WriteDword("FrmLeft", static_cast<uint32_t>(windowLeft));
    // A task that is set but no longer armed is stored as off, so the next LoadSettings does not
    // restore it.
    store.WriteDword("TaskEvery", rec.TaskEvery && rec.TaskArmed ? 1 : 0);
    // When the task is off, the TaskTime that the reload found stays as it was.
    if (rec.TaskEvery)
        store.WriteBinary("TaskTime", TaskTimeBytes(rec.TaskTime));
    store.WriteDword("TaskAction", static_cast<uint32_t>(rec.TaskAction));

    // Save has already logged the cause; this line records that the changes of this run are lost.
    if (!store.Save()) {
        Log("settings: the settings of this run were not saved");
        return false;
    }
    return true;
}

} // namespace hx
