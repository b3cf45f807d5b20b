/*
 * Stores each object's local pose and works out world poses on demand by walking up the parents.
 * World setters convert into the parent's space and end in the local setters, which refuse
 * non-finite input and report accepted changes to the context. Components hand liveness to the
 * context, and sequences and delayed calls to its scheduler. An object owns its components, while
 * parent and child links are plain pointers that setParent and the context must keep in step.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/Scheduler.h"

namespace engine {

// ---- Transform ----

void Transform::changed() {
    ++owner_.context_->transformEpoch_;
    owner_.context_->noteMoved(owner_);
}

void Transform::setLocalPosition(Vec3 p) {
    if (!p.isFinite()) {
        owner_.context().log().warning(format("Refused a non-finite position for {0}", owner_.name()));
        return;
    }
    localPosition_ = p;
    changed();
}

void Transform::setLocalRotation(Quat q) {
    if (!q.isFinite()) {
        owner_.context().log().warning(format("Refused a non-finite rotation for {0}", owner_.name()));
        return;
    }
    localRotation_ = q.normalised();
    changed();
}

void Transform::setLocalScale(Vec3 s) {
    if (!s.isFinite()) {
        owner_.context().log().warning(format("Refused a non-finite scale for {0}", owner_.name()));
        return;
    }
    localScale_ = s;
    changed();
}

// Recurses to the root, with the parent's matrix on the left so the local pose applies first.
// Under an unrotated parent at x = 10 with scale 2, a child at local x = 1 lands at 10 + 2 * 1 =
// 12.
Mat4 Transform::localToWorld() const {
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    if (const Object* p = owner_.parent_) return p->transform_.localToWorld() * local;
    return local;
}

Vec3 Transform::position() const {
    if (const Object* p = owner_.parent_) return p->transform_.transformPoint(localPosition_);
    return localPosition_;
}

Quat Transform::rotation() const {
    if (const Object* p = owner_.parent_) return p->transform_.rotation() * localRotation_;
    return localRotation_;
}

// Multiplies scales axis by axis and ignores rotation, so the skew from a rotated child under an
// unevenly scaled parent is not represented.
Vec3 Transform::lossyScale() const {
    if (const Object* p = owner_.parent_) return Vec3::scale(p->transform_.lossyScale(), localScale_);
    return localScale_;
}

void Transform::setPosition(Vec3 p) {
    if (const Object* parent = owner_.parent_)
        setLocalPosition(parent->transform_.inverseTransformPoint(p));
    else
        setLocalPosition(p);
}

// The parent's inverse goes on the left so that it cancels in rotation(): parent *
// (inverse(parent) * q) gives q.
void Transform::setRotation(Quat q) {
    if (const Object* parent = owner_.parent_)
        setLocalRotation(parent->transform_.rotation().inverse() * q);
    else
        setLocalRotation(q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    if (!target.isFinite() || !worldUp.isFinite()) {
        owner_.context().log().warning(format("Refused a non-finite look target for {0}", owner_.name()));
        return;
    }
    Vec3 dir = target - position();
    if (dir.sqrLength() <= 0) return;
    setRotation(Quat::lookRotation(dir, worldUp));
}

// A world turn multiplies on the left of the world rotation, a local turn on the right of the
// local one; swapping the sides would swap the axes used.
void Transform::rotate(Vec3 eulerDeg, bool world) {
    Quat q = Quat::euler(eulerDeg);
    if (world)
        setRotation(q * rotation());
    else
        setLocalRotation(localRotation_ * q);
}

// A local delta is rotated but not scaled: (0, 0, 1) moves one world unit along forward even when
// the object's scale is 2.
void Transform::translate(Vec3 delta, bool world) {
    setPosition(position() + (world ? delta : rotation() * delta));
}

// ---- Component ----

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform_; }

Context& Component::context() const { return *object_->context_; }

void Component::setEnabled(bool on) {
    if (enabled_ == on || dead_) return;
    enabled_ = on;
    context().refreshLiveness(this);
}

bool Component::isLive() const { return live_; }

// Registering a name again replaces its earlier operation.
void Component::registerOperation(const std::string& name, Operation op) { operations_[name] = std::move(op); }

void Component::registerOperation(const std::string& name, std::function<void()> op) {
    operations_[name] = [op = std::move(op)](const OperationArg&) { op(); };
}

bool Component::callOperation(const std::string& name, const OperationArg& arg) {
    auto it = operations_.find(name);
    if (it == operations_.end()) return false;
    Operation op = it->second;  // the operation may register others meanwhile
    op(arg);
    return true;
}

SequenceHandle Component::startSequence(Task task) { return context().scheduler().start(this, std::move(task)); }

void Component::stopAllSequences() { context().scheduler().stopSequences(this); }

// Stopped or finished records may still sit in the list, so its size would overcount.
size_t Component::runningSequenceCount() const {
    size_t n = 0;
    for (const auto& record : sequences_) n += record && !record->stopped && !record->done ? 1 : 0;
    return n;
}

void Component::invoke(const std::string& name, double delay) { context().scheduler().invoke(this, name, delay); }

void Component::cancelInvoke(const std::string& name) { context().scheduler().cancelInvoke(this, name); }

void Component::cancelAllInvokes() { context().scheduler().cancelAllInvokes(this); }

bool Component::isInvoking(const std::string& name) const { return context().scheduler().isInvoking(this, name); }

// ---- Object ----

bool Object::keptAcrossLoads() const {
    // Only the root's flag decides; setParent clears the flag on anything placed under a parent.
    const Object* top = this;
    while (top->parent_) top = top->parent_;
    return top->kept_;
}

Object::Object(Context& ctx, std::string name)
    : context_(&ctx), anchor_(std::make_shared<detail::Anchor>()), name_(std::move(name)) {
    anchor_->target = this;
}

Object::~Object() {
    // Refs share the anchor and can outlive the object, so its target is cleared here. The
    // components' anchors are cleared too, before the member vector frees them.
    if (anchor_) anchor_->target = nullptr;
    for (auto& c : components_)
        if (c->anchor_) c->anchor_->target = nullptr;
}

void Object::setTag(std::string tag) {
    tag_ = std::move(tag);
    // Indexing and rereading the size keep the loop valid if a handler adds a component and the
    // vector reallocates.
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->dead_) components_[i]->onObjectChanged();
}

void Object::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        context_->log().warning(format("Refused layer {0} for {1}: layers are 0 to 31", layer, name_));
        return;
    }
    layer_ = layer;
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->dead_) components_[i]->onObjectChanged();
}

void Object::setActive(bool on) {
    if (activeSelf_ == on || dead_) return;
    activeSelf_ = on;
    context_->activationChanged(this);
}

Object* Object::child(int i) const {
    if (i < 0 || i >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(i)];
}

Object* Object::findChild(std::string_view name) const {
    for (Object* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool Object::isSelfOrDescendantOf(const Object* other) const {
    for (const Object* o = this; o; o = o->parent_)
        if (o == other) return true;
    return false;
}

void Object::setParent(Object* parent, bool keepWorldPose) {
    if (dead_ || parent == parent_) return;
    // A cycle would make every walk up the parents endless. The check counts the object itself, so
    // self-parenting is refused too.
    if (parent && parent->isSelfOrDescendantOf(this)) {
        context_->log().error(format("Cannot parent {0} to itself or to one of its descendants", name_));
        return;
    }
    if (parent && parent->dead_) return;
    // The world pose is read before the links change, since afterwards it would be computed
    // through the new parent.
    const Vec3 worldPos = transform_.position();
    const Quat worldRot = transform_.rotation();
    const Vec3 worldScale = transform_.lossyScale();

    context_->detachFromParent(this);
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        kept_ = false;
    }

    if (keepWorldPose) {
        const Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3::one();
        // Divides out the new parent's scale: world 6 under parent 2 stores 3. A zero parent scale
        // cannot be divided out, so the world value is stored as it is.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        transform_.localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
    }
    // Needed even after the setters above: the scale was written directly, and with keepWorldPose
    // false no setter ran although the world pose may have changed.
    ++context_->transformEpoch_;
    context_->noteMoved(*this);
    // Comes last, once the new parent is linked, because activation in the hierarchy can differ
    // under it.
    context_->activationChanged(this);
}

void Object::attach(std::unique_ptr<Component> owned, uint8_t hooks) {
    Component* c = owned.get();
    c->frameHooks_ = hooks;
    c->object_ = this;
    // The anchor must exist before creation runs, since ref() copies it; a Ref taken in the
    // component's own constructor would stay empty.
    c->anchor_ = std::make_shared<detail::Anchor>();
    c->anchor_->target = c;
    c->creationIndex_ = context_->nextCreationIndex();
    components_.push_back(std::move(owned));
    context_->registerComponent(c);
    // During a build, or on an inactive object, the component is only registered and its creation
    // does not run here.
    if (!context_->building() && activeInHierarchy_ && !dead_) context_->runCreation(c);
}

}  // namespace engine
