// Key routing: Tab and Shift+Tab with their wraps, editing commands as letters, input-method
// text as key downs, Enter, Escape in a modal form, and handlers that free their object.
#include "HostFixture.h"

namespace hx::test {

namespace {

    KeyEvent Key(int vk, unsigned state = 0)
    {
        KeyEvent e;
        e.key = vk;
        e.state = state;
        return e;
    }

} // namespace

TEST_F(HostTest, TabAndShiftTabWrapAndSkipWhatCannotTakeTheFocus)
{
    Open(kDemoLayout);
    struct Case {
        const char* from; // nullptr: nothing focused
        bool backward;
        const char* to;
    };
    const Case cases[] = {
        { nullptr, false, "A" }, { "A", false, "B" }, { "B", false, "C" }, // the hidden box between them is skipped
        { "C", false, "A" }, // wraps to the first
        { nullptr, true, "C" }, { "C", true, "B" }, { "A", true, "C" }, // wraps to the last
    };
    for (const Case& c : cases) {
        Scene().SetFocused(c.from ? Find(c.from) : nullptr);
        Window().InjectKeyDown(Key(9, c.backward ? unsigned(kShiftHeld) : 0u));
        ASSERT_NE(Scene().GetFocused(), nullptr);
        EXPECT_EQ(static_cast<TComponent*>(Scene().GetFocused())->Name(), c.to)
            << (c.from ? c.from : "none") << (c.backward ? " shift+tab" : " tab");
    }
    EXPECT_TRUE(log.empty()); // Tab itself reaches no object
}

TEST_F(HostTest, TabAlternatesBetweenTwoEntries)
{
    Open(kDemoLayout);
    delete Find("C");
    Scene().SetFocused(Find("A"));
    Window().InjectKeyDown(Key(9));
    EXPECT_EQ(Scene().GetFocused(), Find("B"));
    Window().InjectKeyDown(Key(9));
    EXPECT_EQ(Scene().GetFocused(), Find("A"));
    Window().InjectKeyDown(Key(9, kShiftHeld));
    EXPECT_EQ(Scene().GetFocused(), Find("B"));
}

TEST_F(HostTest, CharactersReachTheFocusedObjectAsTheirRulesSay)
{
    Open(kDemoLayout);
    Scene().SetFocused(Find("B"));
    struct Case {
        std::function<void()> input;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { [&] { Window().InjectChar(3, kCtrlHeld); }, { "B down 0 c", "B up 0 c" } },
        { [&] { Window().InjectChar(26, kCtrlHeld); }, { "B down 0 z", "B up 0 z" } },
        { [&] { Window().InjectChar(13); }, {} },
        { [&] { Window().InjectKeyDown(Key(13)); }, { "B down 13 " } },
        { [&] { Window().InjectText(u"你好吗"); }, { "B down 0 你", "B down 0 好", "B down 0 吗" } },
        { [&] { Window().InjectKeyDown(Key('Q')); }, { "B down 81 " } },
    };
    for (const Case& c : cases) {
        log.clear();
        c.input();
        for (std::string& s : log) {
            if (!s.empty() && s.back() == '\0')
                s.pop_back();
        }
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(HostTest, AKeyHandlerThatFreesTheFocusedObjectEndsTheDispatch)
{
    Open(kDemoLayout);
    auto* b = Find("B");
    Scene().SetFocused(b);
    b->OnKeyDown = [](TObject* s, uint16_t&, char16_t&, TShiftState) { delete static_cast<TvxObject*>(s); };
    Window().InjectChar(3, kCtrlHeld); // the key up must not reach the freed object
    EXPECT_EQ(Scene().GetFocused(), nullptr);
    EXPECT_EQ(Find("B"), nullptr);
    Window().InjectText(u"字");
}

TEST_F(HostTest, EscapeInAModalFormCancelsAfterTheRootsDialogKey)
{
    Open(kDemoLayout);
    auto* a = Find<TFocusBox>("A");
    form->Hide();
    platform.Post([&] { Window().InjectKeyDown(Key(27)); });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(a->dialogKeys, (std::vector<uint16_t> { 27 }));
    EXPECT_FALSE(form->Visible());

    // A child that takes Escape in its DialogKey keeps the form open.
    a->takeDialogKey = 27;
    platform.Post([&] { Window().InjectKeyDown(Key(27)); });
    platform.Post([&] {
        EXPECT_TRUE(form->Visible());
        form->SetModalResult(mrOk);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
}

TEST_F(HostTest, TheInputMethodCursorFollowsTheFocusedObjectAndItsCaret)
{
    Open(kDemoLayout);
    Scene().SetFocused(Find("C"));
    EXPECT_EQ(Window().ImeCursor(), (LogicalRect { 120, 20, 40, 20 }));
    auto* c = Find("C");
    c->ShowCaret();
    c->SetCaretPosition({ 5, 2 });
    c->SetCaretSize({ 1, 16 });
    Window().InjectText(u"字");
    EXPECT_EQ(Window().ImeCursor(), (LogicalRect { 125, 22, 1, 16 }));
}

} // namespace hx::test

namespace hx::test {

// A key handler may close and free the whole window (a dialog's last key): the rest of the
// text and the key up of an editing command must not reach the freed scene.
TEST_F(HostTest, AHandlerThatFreesTheWholeFormEndsTheDispatch)
{
    Open(kDemoLayout);
    headless::HeadlessWindow* window = &Window();
    int calls = 0;
    Find("B")->OnKeyDown = [&](TObject*, uint16_t&, char16_t&, TShiftState) {
        ++calls;
        form.reset();
    };
    Scene().SetFocused(Find("B"));
    window->InjectText(u"一二三");
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(calls, 1);
}

} // namespace hx::test
