/*
 * Keeps a tree of scene objects: each object owns an ordered list of children, which its
 * destructor deletes, knows its parent, and shares one scene link with its whole subtree.
 * AddObject and RemoveObject keep both ends of a link in step and call the child hooks around each
 * change. Every reordering resets the cached child indexes that Index() fills in lazily. The
 * animation, trigger and effect walks go over copies of the child list and recurse only into
 * visual children that pass triggers on. Objects are copied and stored through the binary object
 * stream, and text is converted to and from it. The destructor tells the scene and every back link
 * before it detaches and deletes its children.
 */
#include "scene/TvxObject.h"

#include "platform/Log.h"
#include "scene/ClassBuilder.h"
#include "scene/IvxScene.h"
#include "scene/IvxTriggerChild.h"
#include "scene/ObjectList.h"
#include "scene/ObjectReader.h"
#include "scene/ObjectText.h"
#include "scene/ObjectWriter.h"

#include <algorithm>
#include <optional>

namespace hx {

// The slot returned when the constructor enters the object list is kept in listSlot_ and handed
// back to LeaveObjectList by the destructor.
size_t EnterObjectList(TvxObject* obj);
void LeaveObjectList(TvxObject* obj, size_t slot);

HX_REGISTER_CLASS(TvxObject, TComponent)
{
    // Index and Parent are published with Stored(false), so of these four only the two names are
    // stored, each with an empty default.
    b.Integer("Index", &TvxObject::Index, &TvxObject::SetIndex).Stored(false);
    b.Component<TvxObject>("Parent", &TvxObject::Parent, &TvxObject::SetParent).Stored(false);
    b.String("BindingName", &TvxObject::BindingName, &TvxObject::SetBindingName).Default("");
    b.String("ResourceName", &TvxObject::ResourceName, &TvxObject::SetResourceName).Default("");
}

TvxObject::TvxObject(TComponent* owner)
    : TvxObject(owner, false)
{
}

TvxObject::TvxObject(TComponent* owner, bool isVisual)
    : TComponent(owner)
    , isVisual_(isVisual)
{
    listSlot_ = EnterObjectList(this);
}

TvxObject::~TvxObject()
{
    NotifySceneOfSubtree();
    std::vector<TPersistent*> links;
    // Swapping the list out first lets a ResourceDestroying or Notification call run
    // RemoveBackLink on this object without changing the vector being walked.
    links.swap(backLinks_);
    for (TPersistent* p : links) {
        p->ResourceDestroying(this);
        if (p->InheritsFrom(TComponent::StaticClass()))
            static_cast<TComponent*>(p)->Notification(this, opRemove);
    }
    LeaveObjectList(this, listSlot_);
    LeaveParentOrScene();
    scene_ = nullptr;
    // Children are deleted last, after this object has left its parent and scene, so the parent's
    // hooks see only this object go and not its children.
    DeleteChildren();
}

// The scene hears of a whole subtree before it is destroyed: children lose their scene link
// before their own destructors run, and no focus, capture or hover pointer may outlive them.
void TvxObject::NotifySceneOfSubtree()
{
    if (!scene_)
        return;
    std::vector<TvxObject*> subtree;
    // The list holds this object first, then each descendant depth first: with children A and B,
    // where A has child C, the scene hears of this, A, C, B.
    AddObjectsToList(subtree);
    for (TvxObject* o : subtree)
        scene_->Notification(o, opRemove);
}

void TvxObject::SetScene(IvxScene* scene)
{
    scene_ = scene;
    // Every descendant's scene_ matches its root's, so AddObject and RemoveObject attach or detach
    // a whole subtree with one call.
    for (TvxObject* c : children_)
        c->SetScene(scene);
}

void TvxObject::ParentChanged() { }

void TvxObject::LeaveParentOrScene()
{
    // A child is detached through its parent, whose RemoveObject clears the scene link; only a
    // root is removed from the scene itself.
    if (parent_)
        parent_->RemoveObject(this);
    else if (scene_) {
        // The scene is kept in a local because RemoveObject may change scene_; the link is cleared
        // only if it is still that scene, so an object the scene moved elsewhere keeps its new
        // link.
        IvxScene* scene = scene_;
        scene->RemoveObject(this);
        if (scene_ == scene)
            SetScene(nullptr);
    }
}

void TvxObject::SetParent(TvxObject* parent)
{
    if (parent == parent_)
        return;
    // Needed here for a null parent, which leaves the object detached with no scene; AddObject
    // would also detach it.
    LeaveParentOrScene();
    if (parent)
        parent->AddObject(this);
}

// Preorder search: the object itself, then each child's subtree in list order; the first SameText
// match wins.
static TvxObject* FindByBindingName(TvxObject* obj, std::string_view name)
{
    if (SameText(obj->BindingName(), name))
        return obj;
    for (TvxObject* c : obj->Children()) {
        if (TvxObject* r = FindByBindingName(c, name))
            return r;
    }
    return nullptr;
}

TValue TvxObject::GetBindingValue(std::string_view name)
{
    TvxObject* obj = FindByBindingName(this, name);
    // No match gives an empty TValue.
    return obj ? obj->GetData() : TValue();
}

void TvxObject::SetBindingValue(std::string_view name, const TValue& value)
{
    TvxObject* obj = FindByBindingName(this, name);
    if (!obj)
        return;
    try {
        obj->SetData(value);
    } catch (...) {
        // A data setter that refuses the value leaves the object as it was.
    }
}

TValue TvxObject::GetData() const { return Name(); }

void TvxObject::SetData(const TValue&) { }

std::string TvxObject::GetItemClassName() const { return {}; }

void TvxObject::AddObject(TvxObject* obj)
{
    // Null, the object itself and a present child are ignored; the walk up from this object's
    // parent refuses an ancestor, which would close a cycle.
    if (!obj || obj == this || obj->parent_ == this)
        return;
    for (TvxObject* p = parent_; p; p = p->parent_) {
        if (p == obj) {
            Log("scene: refused to add " + obj->ClassName() + " below its own descendant");
            return;
        }
    }
    // The object leaves its old parent or scene first, so it sits in only one list.
    obj->LeaveParentOrScene();
    if (children_.capacity() == 0)
        children_.reserve(10);
    children_.push_back(obj);
    obj->parent_ = this;
    // The new child is last, so its index is size minus one: 2 after the third child is pushed.
    obj->cachedIndex_ = static_cast<int>(children_.size()) - 1;
    // Hooks run only after parent_, cachedIndex_ and the scene link are set.
    obj->SetScene(scene_);
    obj->ParentChanged();
    ChildAdded(obj);
}

void TvxObject::RemoveObject(TvxObject* obj)
{
    auto it = std::find(children_.begin(), children_.end(), obj);
    // A null or unknown obj is ignored; ChildRemoving runs while obj is still in the list and
    // linked.
    if (!obj || it == children_.end())
        return;
    ChildRemoving(obj);
    obj->parent_ = nullptr;
    obj->SetScene(nullptr);
    size_t index = static_cast<size_t>(it - children_.begin());
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    obj->cachedIndex_ = -1;
    // Only children from the removed position on have moved: removing index 1 of four unsets the
    // cached indexes of the former 2 and 3, now at 1 and 2.
    ResetChildIndexes(index);
    ChildRemoved(obj);
}

void TvxObject::Exchange(TvxObject* a, TvxObject* b)
{
    auto ia = std::find(children_.begin(), children_.end(), a);
    auto ib = std::find(children_.begin(), children_.end(), b);
    if (!a || !b || ia == children_.end() || ib == children_.end() || a == b)
        return;
    std::iter_swap(ia, ib);
    // Swapping the cached indexes keeps both right: if a held 3 and b held -1, a now reports 3 and
    // b computes its new position anew.
    std::swap(a->cachedIndex_, b->cachedIndex_);
    if (isVisual_ && !IsLoading())
        Realign();
}

void TvxObject::DeleteChildren()
{
    // Each child is unlinked before delete, so its destructor finds no parent or scene to leave
    // and no per-child hooks run; its subtree is reported to its own scene first.
    while (!children_.empty()) {
        TvxObject* c = children_.back();
        children_.pop_back();
        c->parent_ = nullptr;
        c->NotifySceneOfSubtree();
        c->SetScene(nullptr);
        delete c;
    }
    // Assigning an empty vector also drops the capacity, so the next AddObject reserves room for
    // ten again.
    children_ = {};
    ChildrenDeleted();
}

TvxObject* TvxObject::FindByResourceName(std::string_view name)
{
    // An empty name finds nothing; each child is checked before its subtree, and controls are not
    // searched into.
    if (name.empty())
        return nullptr;
    for (TvxObject* c : children_) {
        if (SameText(c->ResourceName(), name))
            return c;
        if (!c->IsControl()) {
            if (TvxObject* r = c->FindByResourceName(name))
                return r;
        }
    }
    return nullptr;
}

void TvxObject::UpdateStyle()
{
    // Skipped while loading or destroying; otherwise every child gets the call, by index.
    if (IsLoading() || IsDestroying())
        return;
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->UpdateStyle();
}

// The walks below go over a copy of the child list and skip children that have left it
// meanwhile: starting or stopping an animation runs its OnFinish handler, and the waiting walk
// runs the UI loop, either of which may add or remove children.
namespace {

    // Tells whether a component was destroyed while the UI loop ran.
    class TDestroyWatch final : public TComponent {
    public:
        explicit TDestroyWatch(TComponent* watched)
            : TComponent(nullptr)
            , watched_(watched)
        {
            // The watched component's removal arrives through Notification and sets gone_.
            FreeNotification(watched);
        }
        ~TDestroyWatch() override
        {
            // Unregistered only while the watched component still exists.
            if (!gone_)
                RemoveFreeNotification(watched_);
        }
        bool Gone() const { return gone_; }
        void Notification(TComponent* c, TOperation op) override
        {
            if (c == watched_ && op == opRemove)
                gone_ = true;
        }

    private:
        TComponent* watched_;
        bool gone_ = false;
    };

} // namespace

bool TvxObject::HasChild(const TvxObject* obj) const
{
    // Used by the walks to skip children that left the list during an earlier step.
    return std::find(children_.begin(), children_.end(), obj) != children_.end();
}

void TvxObject::StartAnimation(std::string_view name)
{
    const std::vector<TvxObject*> children = children_;
    for (TvxObject* c : children)
        if (HasChild(c))
            if (auto* a = dynamic_cast<IvxAnimationChild*>(c); a && SameText(c->Name(), name))
                a->Start();
}

void TvxObject::StopAnimation(std::string_view name)
{
    const std::vector<TvxObject*> children = children_;
    // Stops in the reverse of StartAnimation's order.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (HasChild(*it))
            if (auto* a = dynamic_cast<IvxAnimationChild*>(*it); a && SameText((*it)->Name(), name))
                a->Stop();
}

void TvxObject::StartTriggerAnimation(TvxObject* instance, std::string_view trigger)
{
    // Trigger animations already running are stopped first; animation children then start their
    // trigger, and visual children that pass triggers on are walked recursively.
    StopTriggerAnimation(instance);
    const std::vector<TvxObject*> children = children_;
    for (TvxObject* c : children) {
        if (!HasChild(c))
            continue;
        if (auto* a = dynamic_cast<IvxAnimationChild*>(c))
            a->StartTrigger(instance, trigger);
        else if (c->IsVisual() && c->PassesTriggersOn())
            c->StartTriggerAnimation(instance, trigger);
    }
}

void TvxObject::StartTriggerAnimationWait(TvxObject* instance, std::string_view trigger)
{
    // The loop may destroy this object, or the instance, while an animation runs.
    TDestroyWatch self(this);
    std::optional<TDestroyWatch> other;
    // No second watch when the instance is null or this object.
    if (instance && instance != this)
        other.emplace(instance);
    StopTriggerAnimation(instance);
    const std::vector<TvxObject*> children = children_;
    for (TvxObject* c : children) {
        // Checked before each child, so once this object or the instance is gone no member or
        // child is touched.
        if (self.Gone() || (other && other->Gone()))
            return;
        if (!HasChild(c))
            continue;
        if (auto* a = dynamic_cast<IvxAnimationChild*>(c)) {
            a->StartTrigger(instance, trigger);
            a->WaitWhileRunning();
        } else if (c->IsVisual() && c->PassesTriggersOn()) {
            c->StartTriggerAnimationWait(instance, trigger);
        }
    }
}

void TvxObject::StopTriggerAnimation(TvxObject* instance)
{
    const std::vector<TvxObject*> children = children_;
    for (TvxObject* c : children) {
        if (!HasChild(c))
            continue;
        if (auto* a = dynamic_cast<IvxAnimationChild*>(c)) {
            // Every animation child with a trigger is stopped, whatever its instance; instance is
            // only passed down the recursion.
            if (a->HasTrigger())
                a->Stop();
        } else if (c->IsVisual() && c->PassesTriggersOn()) {
            c->StopTriggerAnimation(instance);
        }
    }
}

void TvxObject::ApplyTriggerEffect(TvxObject* instance, std::string_view trigger)
{
    const std::vector<TvxObject*> children = children_;
    for (TvxObject* c : children) {
        if (!HasChild(c))
            continue;
        // Effect children apply the trigger; other visual children that pass triggers on are
        // walked recursively.
        if (auto* e = dynamic_cast<IvxEffectChild*>(c))
            e->ApplyTrigger(instance, trigger);
        else if (c->IsVisual() && c->PassesTriggersOn())
            c->ApplyTriggerEffect(instance, trigger);
    }
}

TvxObject* TvxObject::Child(int i) const
{
    // With three children, Child(3) and Child(-1) give nullptr.
    return i >= 0 && i < ChildrenCount() ? children_[static_cast<size_t>(i)] : nullptr;
}

int TvxObject::Index() const
{
    if (!parent_)
        return -1;
    // A cached -1 means unknown: the parent's list is searched once and the position kept until a
    // reorder resets it.
    if (cachedIndex_ < 0) {
        const auto& list = parent_->children_;
        auto it = std::find(list.begin(), list.end(), this);
        cachedIndex_ = it == list.end() ? -1 : static_cast<int>(it - list.begin());
    }
    return cachedIndex_;
}

void TvxObject::SetIndex(int index)
{
    if (!parent_)
        return;
    auto& list = parent_->children_;
    int count = static_cast<int>(list.size());
    // The target is clamped: with four children, SetIndex(9) moves to 3 and SetIndex(-2) to 0.
    index = std::clamp(index, 0, count - 1);
    int current = Index();
    if (current < 0 || current == index)
        return;
    // Erase then insert leaves the object exactly at index; every cached index is reset, since
    // everything between the two positions shifted.
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, this);
    parent_->ResetChildIndexes();
    // Realign runs only when both this object and its parent are visual and the object is not
    // loading.
    if (isVisual_ && parent_->isVisual_ && !IsLoading())
        parent_->Realign();
}

void TvxObject::BringToFront()
{
    if (!parent_)
        return;
    auto& list = parent_->children_;
    // The object moves to the end of the list; only the object is repainted.
    list.erase(std::find(list.begin(), list.end(), this));
    list.push_back(this);
    parent_->ResetChildIndexes();
    Repaint();
}

void TvxObject::SendToBack()
{
    if (!parent_)
        return;
    auto& list = parent_->children_;
    // The object moves to the start of the list, and the parent lays out again.
    list.erase(std::find(list.begin(), list.end(), this));
    list.insert(list.begin(), this);
    parent_->ResetChildIndexes();
    parent_->Realign();
}

void TvxObject::SortChildren(const std::function<int(TvxObject*, TvxObject*)>& cmp)
{
    // cmp is three-way: negative puts a first; every cached index is reset afterwards.
    std::stable_sort(children_.begin(), children_.end(), [&](TvxObject* a, TvxObject* b) { return cmp(a, b) < 0; });
    ResetChildIndexes();
}

void TvxObject::AddObjectsToList(std::vector<TvxObject*>& list)
{
    list.push_back(this);
    for (TvxObject* c : children_)
        c->AddObjectsToList(list);
}

void TvxObject::AddControlsToList(std::vector<TvxObject*>& list)
{
    if (IsControl())
        list.push_back(this);
    for (TvxObject* c : children_)
        c->AddControlsToList(list);
}

void TvxObject::SetStored(bool stored)
{
    stored_ = stored;
    // Unstored children, and with them their subtrees, are left out by GetChildren.
    for (TvxObject* c : children_)
        c->SetStored(stored);
}

TvxObject* TvxObject::Clone(TComponent* owner)
{
    std::string name = Name();
    // The name is cleared for the write, so the stream carries none, then restored; the copy is
    // made with this object's class and filled from the stream, or nullptr if Create fails.
    SetName({});
    std::vector<uint8_t> data = WriteComponentToBinary(*this);
    SetName(name);
    TPersistent* p = ClassType().Create(owner);
    if (!p)
        return nullptr;
    auto* copy = static_cast<TvxObject*>(p);
    copy->LoadFromBinary(data);
    return copy;
}

void TvxObject::LoadFromBinary(std::span<const uint8_t> data)
{
    TReadOptions options;
    options.clearNames = true;
    // Design mode is switched on only if it was off and switched back afterwards, so a caller
    // already in design mode stays in it.
    bool designing = IsDesigning();
    if (!designing)
        SetDesigning(true);
    ReadComponentFromBinary(data, *this, options);
    if (!designing)
        SetDesigning(false);
}

bool TvxObject::LoadFromText(std::string_view text)
{
    std::vector<uint8_t> data;
    // False only when the text does not convert; the binary read returns nothing to check.
    if (!ObjectTextToBinary(text, data))
        return false;
    LoadFromBinary(data);
    return true;
}

std::vector<uint8_t> TvxObject::SaveToBinary() const { return WriteComponentToBinary(*this); }

std::string TvxObject::SaveToText() const
{
    std::string text;
    ObjectBinaryToText(SaveToBinary(), text);
    return text;
}

TvxObject* TvxObject::CreateFromBinary(std::span<const uint8_t> data, TComponent* owner)
{
    // Only the root class name is read first; the class must be registered, creatable and a
    // TvxObject descendant, and each failure logs and returns nullptr.
    std::optional<std::string> className = ReadRootClassName(data);
    if (!className) {
        Log("scene: object stream without a root object");
        return nullptr;
    }
    const TClassInfo* cls = FindClass(*className);
    if (!cls || !cls->InheritsFrom(TvxObject::StaticClass()) || !cls->IsCreatable()) {
        Log("scene: object stream names an unknown class " + *className);
        return nullptr;
    }
    auto* obj = static_cast<TvxObject*>(cls->Create(owner));
    // Created with owner, then filled from the same data.
    obj->LoadFromBinary(data);
    return obj;
}

TvxObject* TvxObject::CreateFromText(std::string_view text, TComponent* owner)
{
    std::vector<uint8_t> data;
    if (!ObjectTextToBinary(text, data))
        return nullptr;
    return CreateFromBinary(data, owner);
}

void TvxObject::AddBackLink(TPersistent* p)
{
    // Null and duplicates are ignored, so one RemoveBackLink undoes the link.
    if (p && std::find(backLinks_.begin(), backLinks_.end(), p) == backLinks_.end())
        backLinks_.push_back(p);
}

void TvxObject::RemoveBackLink(TPersistent* p)
{
    backLinks_.erase(std::remove(backLinks_.begin(), backLinks_.end(), p), backLinks_.end());
}

void TvxObject::GetChildren(const ChildProc& proc, TComponent*) const
{
    // A transparent object reports nothing itself; its parent reports its children in its place.
    if (IsStreamTransparent())
        return;
    std::function<void(const TvxObject*)> report = [&](const TvxObject* o) {
        for (TvxObject* c : o->children_) {
            if (!c->stored_)
                continue;
            // A transparent child is replaced by its own stored children, recursively: a stored
            // transparent child T with children X and Y reports X and Y.
            if (c->IsStreamTransparent())
                report(c);
            else
                proc(c);
        }
    };
    report(this);
}

TComponent* TvxObject::GetParentComponent() const
{
    TvxObject* p = parent_;
    // Ancestors flagged as skipped stream parents are passed over; with none left the scene's
    // component is the parent, or nullptr without a scene.
    while (p && p->IsSkippedStreamParent())
        p = p->parent_;
    if (p)
        return p;
    return scene_ ? scene_->GetComponent() : nullptr;
}

void TvxObject::SetParentComponent(TComponent* parent)
{
    // The object is detached first, and a null parent leaves it free; another component adopts it
    // only if it is a TvxObject or an IvxScene.
    LeaveParentOrScene();
    if (!parent)
        return;
    if (parent->InheritsFrom(TvxObject::StaticClass()))
        static_cast<TvxObject*>(parent)->AddObject(this);
    else if (auto* scene = dynamic_cast<IvxScene*>(parent))
        scene->AddObject(this);
}

void TvxObject::ChildAdded(TvxObject*) { }
void TvxObject::ChildRemoving(TvxObject*) { }
void TvxObject::ChildRemoved(TvxObject*) { }
void TvxObject::ChildrenDeleted() { }
void TvxObject::Realign() { }
void TvxObject::Repaint() { }

void TvxObject::ResetChildIndexes(size_t from)
{
    // Marks the indexes from from to the end as unknown, and Index() computes them again on
    // demand.
    for (size_t i = from; i < children_.size(); ++i)
        children_[i]->cachedIndex_ = -1;
}

} // namespace hx
