/*
 * Writes the bounds of a visual object tree as text, depth first, one line per object; children
 * that are not visual are skipped along with their own subtrees.
 */
#include "TestScene.h"

#include <sstream>

namespace hx::test {

static void Dump(TvxVisualObject& o, std::ostringstream& out)
{
    // An object with an empty name is listed by its class name.
    out << (o.Name().empty() ? o.ClassName() : o.Name()) << ": " << o.X() << "," << o.Y() << " " << o.Width() << "x"
        << o.Height() << "\n";
    for (TvxObject* c : o.Children()) {
        if (c->IsVisual())
            Dump(*static_cast<TvxVisualObject*>(c), out);
    }
}

std::string DumpBounds(TvxVisualObject& root)
{
    std::ostringstream out;
    Dump(root, out);
    return out.str();
}

} // namespace hx::test
