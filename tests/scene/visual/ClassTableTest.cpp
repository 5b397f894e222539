/*
 * Checks the class tables of the visual and shape classes. After the four register functions have
 * run, each listed class must be found again by its name, and CheckClassTable must report no
 * problem for it. The second test gives a rectangle non-default values, clones it, and compares
 * each value and the saved text of both.
 */
#include "scene/ClassRegistry.h"
#include "scene/ClassSelfCheck.h"
#include "scene/canvas/TvxResourceObjects.h"
#include "scene/visual/TvxContent.h"
#include "scene/visual/TvxControl.h"
#include "widgets/shapes/TvxRectangle.h"

#include <gtest/gtest.h>

namespace hx::test {

TEST(VisualClasses, TablesPassTheSelfCheck)
{
    RegisterSceneClasses();
    RegisterCanvasClasses();
    RegisterVisualClasses();
    RegisterShapeClasses();
    for (const TClassInfo* cls : { &TvxVisualObject::StaticClass(), &TvxControl::StaticClass(),
             &TvxContent::StaticClass(), &TvxShape::StaticClass(), &TvxRectangle::StaticClass() }) {
        EXPECT_EQ(FindClass(cls->Name()), cls);
        for (const std::string& problem : CheckClassTable(*cls))
            ADD_FAILURE() << problem;
    }
}

TEST(VisualClasses, StoredFormKeepsOnlyWhatDiffers)
{
    TvxRectangle r(nullptr);
    // A fresh rectangle saves only its header and end line, so default values are left out of the
    // text.
    EXPECT_EQ(r.SaveToText(), "object TvxRectangle\nend\n");
    r.SetOpacity(0.5f);
    r.SetAlign(TvxAlign::vaClient);
    r.SetxRadius(4);
    r.SetSides(vgSideTop | vgSideBottom);
    r.Fill()->SetColor(0xFF112233);
    TvxObject* copy = r.Clone(nullptr);
    ASSERT_NE(copy, nullptr);
    auto* c = static_cast<TvxRectangle*>(copy);
    EXPECT_EQ(c->Opacity(), 0.5f);
    EXPECT_EQ(c->Align(), TvxAlign::vaClient);
    EXPECT_EQ(c->xRadius(), 4);
    EXPECT_EQ(c->Sides(), vgSideTop | vgSideBottom);
    EXPECT_EQ(c->Fill()->Color(), 0xFF112233u);
    EXPECT_EQ(copy->SaveToText(), r.SaveToText());
    delete copy;
}

} // namespace hx::test
