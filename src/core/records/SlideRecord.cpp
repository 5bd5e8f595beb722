// Slide records and their cameras to and from their plain JSON form.
#include "core/records/SlideRecord.h"

#include "core/records/writeObjectRecord.h"

namespace tevro {

namespace {

using R = JsonFieldReader;

// An empty optional leaves its key out altogether, so an absent member stays absent in the JSON
// instead of turning into a null.
template <class T>
void putIf(Json& out, const char* key, const std::optional<T>& value) {
    if (value) {
        // Doubles take the same jsonNumber path as the other numbers written here; texts and flags
        // are assigned directly.
        if constexpr (std::is_same_v<T, double>) {
            out[key] = jsonNumber(*value);
        } else {
            out[key] = *value;
        }
    }
}

ObjectPose readPose(const Json& plain, const std::string& path) {
    R r(plain, path);
    return {r.vec3("position", {}), r.quat("quaternion", IDENTITY_QUATERNION)};
}

// The members that were read go first, as they came; members the file did not
// have follow in the writer's own order.
Json inReadOrder(Json written, const MemberOrder& order) {
    // A camera that was not read from JSON has no names to follow, so the writer's order stands.
    if (order.names.empty()) {
        return written;
    }
    // With the names zoom, position and a written object of position, target, zoom, the result is
    // built as zoom, position, target.
    Json out = Json::object();
    for (const std::string& name : order.names) {
        // A name without a written member is skipped. That covers keys the reader does not know
        // and options cleared since the read.
        if (auto it = written.find(name); it != written.end()) {
            // Only the value is moved out. The key stays in the written object, and the contains
            // check in the second loop keeps the emptied value from replacing the moved one.
            out[name] = std::move(*it);
        }
    }
    for (auto it = written.begin(); it != written.end(); ++it) {
        if (!out.contains(it.key())) {
            out[it.key()] = std::move(it.value());
        }
    }
    return out;
}

}  // namespace

// Each side falls back to 0 on its own, so a partly filled frustum still yields a record.
OrthoFrustum readOrthoFrustum(const Json& plain, const std::string& path) {
    R r(plain, path);
    return {r.number("left", 0), r.number("right", 0), r.number("top", 0), r.number("bottom", 0)};
}

Json writeOrthoFrustum(const OrthoFrustum& f) {
    return Json{{"left", jsonNumber(f.left)},
                {"right", jsonNumber(f.right)},
                {"top", jsonNumber(f.top)},
                {"bottom", jsonNumber(f.bottom)}};
}

SlideCamera readSlideCamera(const Json& plain, const std::string& path) {
    R r(plain, path);
    SlideCamera c;
    // Passing the member's current value as the fallback keeps the defaults in the struct alone:
    // without "fov" the camera stays at 50 degrees.
    c.position = r.vec3("position", c.position);
    c.target = r.vec3("target", c.target);
    c.fov = r.number("fov", c.fov);
    c.presetView = r.optChoice("presetView", PRESET_VIEWS);
    c.isOrthographic = r.flag("isOrthographic", c.isOrthographic);
    c.zoom = r.optNumber("zoom");
    // An absent frustum stays nullopt, which the writer keeps apart from a frustum of four zeros.
    if (const Json* frustum = r.find("orthoFrustum")) {
        c.orthoFrustum = readOrthoFrustum(*frustum, r.pathOf("orthoFrustum"));
    }
    c.partsLabelDisplayMode = r.optChoice("partsLabelDisplayMode", PARTS_LABEL_DISPLAY_MODES);
    c.showShadow = r.optFlag("showShadow");
    c.showFloor = r.optFlag("showFloor");
    c.drawMode = r.optChoice("drawMode", DRAW_MODES);
    c.isWalkthrough = r.optFlag("isWalkthrough");
    c.legacyDrawMode = r.optText("legacyDrawMode");
    c.legacyPartsNameMode = r.optText("legacyPartsNameMode");
    c.legacyViewingMode = r.optText("legacyViewingMode");
    c.legacyLayerColorMode = r.optFlag("legacyLayerColorMode");
    // Every key is noted, known or not, because the filtering happens in inReadOrder when the
    // camera is written.
    for (auto it = plain.begin(); it != plain.end(); ++it) {
        c.readOrder.names.push_back(it.key());
    }
    return c;
}

Json writeSlideCamera(const SlideCamera& c) {
    // These three and isOrthographic are written even if the file lacked them. A camera read
    // without "fov" therefore gains a fov of 50, placed after the members that were read.
    Json out{{"position", jsonVec3(c.position)},
             {"target", jsonVec3(c.target)},
             {"fov", jsonNumber(c.fov)}};
    putIf(out, "presetView", c.presetView);
    out["isOrthographic"] = c.isOrthographic;
    putIf(out, "zoom", c.zoom);
    if (c.orthoFrustum) {
        out["orthoFrustum"] = writeOrthoFrustum(*c.orthoFrustum);
    }
    putIf(out, "partsLabelDisplayMode", c.partsLabelDisplayMode);
    putIf(out, "showShadow", c.showShadow);
    putIf(out, "showFloor", c.showFloor);
    putIf(out, "drawMode", c.drawMode);
    putIf(out, "isWalkthrough", c.isWalkthrough);
    putIf(out, "legacyDrawMode", c.legacyDrawMode);
    putIf(out, "legacyPartsNameMode", c.legacyPartsNameMode);
    putIf(out, "legacyViewingMode", c.legacyViewingMode);
    putIf(out, "legacyLayerColorMode", c.legacyLayerColorMode);
    return inReadOrder(std::move(out), c.readOrder);
}

RecordResult<SlideRecord> readSlideRecord(const Json& plain) {
    // The callback returns a bare SlideRecord, and readRecordWith makes the RecordResult from it.
    return readRecordWith<SlideRecord>(recordLabel("slide", plain), [&] {
        R r(plain, "");
        SlideRecord s;
        s.id = r.requiredWhole("id");
        s.name = r.text("name", s.name);
        // Without a camera member the slide keeps the default camera, whose read order is empty.
        if (const Json* camera = r.find("camera")) {
            s.camera = readSlideCamera(*camera, "camera");
        }
        s.visibleLayerIds = r.optList("visibleLayerIds", R::wholeValue);
        // Presence matters apart from content: an empty object gives an empty list, an absent
        // member gives nullopt, and writeSlideRecord preserves the difference.
        if (const Json* poses = r.find("baseObjectPoses")) {
            // This reader serves only to build the path of each pose from its object id; the
            // entries themselves are walked through the iterator.
            R map(*poses, "baseObjectPoses");
            std::vector<std::pair<std::string, ObjectPose>> list;
            for (auto it = poses->begin(); it != poses->end(); ++it) {
                list.emplace_back(it.key(), readPose(*it, map.pathOf(it.key())));
            }
            s.baseObjectPoses = std::move(list);
        }
        s.staySec = r.optNumber("staySec");
        return s;
    });
}

Json writeSlideRecord(const SlideRecord& s) {
    Json out{{"id", s.id}, {"name", s.name}, {"camera", writeSlideCamera(s.camera)}};
    // The test is for presence, not for content, so an empty list is still written as an empty
    // array.
    if (s.visibleLayerIds) {
        out["visibleLayerIds"] = *s.visibleLayerIds;
    }
    if (s.baseObjectPoses) {
        Json poses = Json::object();
        for (const auto& [objectId, pose] : *s.baseObjectPoses) {
            // Assignment by key means that an object id listed twice ends up with its last pose.
            poses[objectId] = Json{{"position", jsonVec3(pose.position)},
                                   {"quaternion", jsonQuat(pose.quaternion)}};
        }
        out["baseObjectPoses"] = std::move(poses);
    }
    putIf(out, "staySec", s.staySec);
    return out;
}

}  // namespace tevro
