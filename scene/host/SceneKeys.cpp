// The key router: dialog keys reach the root first, Escape cancels a modal owner, Tab moves
// the focus, everything else goes to the focused object. Characters and input-method text
// arrive as key downs with Key 0. Every step checks that its handler left the scene alive.
#include "scene/host/ShiftState.h"
#include "scene/host/TvxScene.h"
#include "scene/visual/TvxVisualObject.h"

namespace hx {

namespace {

    constexpr uint16_t VK_TAB_KEY = 9, VK_RETURN_KEY = 13, VK_ESCAPE_KEY = 27;

    bool IsDialogKey(uint16_t key)
    {
        switch (key) {
        case 27: // Escape
        case 13: // Enter
        case 37: // the arrows
        case 38:
        case 39:
        case 40:
        case 36: // Home
        case 35: // End
        case 107: // keypad plus and minus
        case 109:
            return true;
        default:
            return false;
        }
    }

    bool IsCandidate(TvxVisualObject* v)
    {
        return v->CanFocused() && v->GetAbsoluteVisible() && v->GetAbsoluteEnabled();
    }

    void AddTabSequence(TvxVisualObject& parent, std::vector<TvxVisualObject*>& out)
    {
        for (TvxVisualObject* child : parent.TabList()) {
            out.push_back(child);
            AddTabSequence(*child, out);
        }
    }

} // namespace

IvxSceneOwner* TvxScene::ModalOwner() const
{
    for (TComponent* o = Owner(); o; o = o->Owner()) {
        if (auto* owner = dynamic_cast<IvxSceneOwner*>(o); owner && owner->IsShownModal())
            return owner;
    }
    return nullptr;
}

void TvxScene::KeyDown(const KeyEvent& e) { DispatchKeyDown(uint16_t(e.key), 0, KeyShiftOf(e.state)); }

void TvxScene::KeyUp(const KeyEvent& e)
{
    if (!focused_ || !focused_->IsVisual())
        return;
    uint16_t key = uint16_t(e.key);
    char16_t ch = 0;
    static_cast<TvxVisualObject*>(focused_)->KeyUp(key, ch, KeyShiftOf(e.state));
}

void TvxScene::Char(char16_t code, unsigned state)
{
    std::shared_ptr<bool> alive = alive_;
    const TShiftState shift = KeyShiftOf(state);
    switch (code) {
    case 1: // Ctrl+A, C, V, X, Z: the editing commands, as their letters
    case 3:
    case 22:
    case 24:
    case 26: {
        const char16_t letter = char16_t(u'a' + code - 1);
        DispatchKeyDown(0, letter, shift);
        if (!*alive || !focused_ || !focused_->IsVisual())
            return;
        uint16_t key = 0;
        char16_t ch = letter;
        static_cast<TvxVisualObject*>(focused_)->KeyUp(key, ch, shift);
        return;
    }
    case VK_RETURN_KEY:
        return; // Enter already went out as a key
    default:
        DispatchKeyDown(0, code, shift);
    }
}

// Text committed by the input method (a whole Chinese phrase, or one typed letter): each
// character is a key down of its own.
void TvxScene::TextInput(const std::u16string& text)
{
    std::shared_ptr<bool> alive = alive_;
    for (char16_t ch : text) {
        DispatchKeyDown(0, ch, 0);
        if (!*alive)
            return;
    }
}

void TvxScene::DispatchKeyDown(uint16_t key, char16_t keyChar, TShiftState shift)
{
    std::shared_ptr<bool> alive = alive_;
    TvxObject* root = GetRoot();
    if (IsDialogKey(key) && root && root->IsVisual()) {
        static_cast<TvxVisualObject*>(root)->DialogKey(key, shift);
        if (!*alive || key == 0)
            return;
    }
    if (key == VK_ESCAPE_KEY) {
        if (IvxSceneOwner* owner = ModalOwner()) {
            owner->SetModalResult(mrCancel);
            return;
        }
    }
    if (key == VK_TAB_KEY && GetRoot()) {
        TabFocus((shift & ssShift) != 0);
        return;
    }
    if (focused_ && focused_->IsVisual()) {
        static_cast<TvxVisualObject*>(focused_)->KeyDown(key, keyChar, shift);
        if (*alive)
            UpdateImeCursor();
    }
}

// Tab walks the sequence forward from after the focused entry to the end, then from the start
// up to it; Shift+Tab the other way. Both halves always run, so that two entries alternate.
void TvxScene::TabFocus(bool backward)
{
    TvxObject* root = GetRoot();
    if (!root || !root->IsVisual())
        return;
    std::vector<TvxVisualObject*> seq;
    AddTabSequence(*static_cast<TvxVisualObject*>(root), seq);
    const int n = int(seq.size());
    if (n == 0)
        return;
    int f = -1;
    for (int i = 0; i < n; ++i) {
        if (seq[size_t(i)] == focused_)
            f = i;
    }
    auto tryAt = [&](int i) {
        TvxVisualObject* v = seq[size_t(i)];
        if (!IsCandidate(v))
            return false;
        v->SetFocus();
        return true;
    };
    if (!backward) {
        for (int i = f + 1; i < n; ++i)
            if (tryAt(i))
                return;
        for (int i = 0; i <= f; ++i)
            if (tryAt(i))
                return;
    } else {
        const int start = f < 0 ? n : f;
        for (int i = start - 1; i >= 0; --i)
            if (tryAt(i))
                return;
        for (int i = n - 1; i >= start; --i)
            if (tryAt(i))
                return;
    }
}

} // namespace hx
