// Movable-group records to and from their plain JSON form.
#include "core/records/MovableGroupRecord.h"

#include "core/records/writeObjectRecord.h"

namespace tevro {

// Converts movable groups between their struct and JSON. Reading fills a default group field by
// field, with the current member as the fallback, and the first bad field ends the read with an
// error result instead of a partial group. Writing uses the same keys, so a member added to the
// struct needs a line in both functions.
RecordResult<MovableGroupRecord> readMovableGroupRecord(const Json& plain) {
    return readRecordWith<MovableGroupRecord>(recordLabel("movable group", plain), [&] {
        JsonFieldReader r(plain, "");
        MovableGroupRecord g;
        g.id = r.requiredText("id");
        g.name = r.text("name", g.name);
        g.kind = r.choice("kind", g.kind, MOVABLE_GROUP_KINDS);
        g.axisPosition = r.vec3("axisPosition", g.axisPosition);
        g.axisQuaternion = r.quat("axisQuaternion", g.axisQuaternion);
        g.rotateMax = r.number("rotateMax", g.rotateMax);
        g.rotateCurrent = r.number("rotateCurrent", g.rotateCurrent);
        g.moveMax = r.number("moveMax", g.moveMax);
        g.moveCurrent = r.number("moveCurrent", g.moveCurrent);
        // An absent list gives no targets. A null item inside the list is not treated as absent:
        // textValue refuses it, with a path such as "targetObjectIds[2]".
        g.targetObjectIds = r.list("targetObjectIds", JsonFieldReader::textValue);
        g.parentGroupId = r.optText("parentGroupId");
        g.order = r.number("order", g.order);
        g.playTrigger = r.choice("playTrigger", g.playTrigger, PLAY_TRIGGERS);
        g.playDelaySec = r.number("playDelaySec", g.playDelaySec);
        g.playDurationSec = r.number("playDurationSec", g.playDurationSec);
        g.playMode = r.choice("playMode", g.playMode, PLAY_MODES);
        // A stored 2.0 is accepted as 2, but 1.5 refuses the whole group.
        g.playRepeat = r.whole("playRepeat", g.playRepeat);
        g.triggerSlideId = r.optWhole("triggerSlideId");
        return g;
    });
}

Json writeMovableGroupRecord(const MovableGroupRecord& g) {
    Json out{{"id", g.id},
             {"name", g.name},
             {"kind", g.kind},
             {"axisPosition", jsonVec3(g.axisPosition)},
             {"axisQuaternion", jsonQuat(g.axisQuaternion)},
             {"rotateMax", jsonNumber(g.rotateMax)},
             {"rotateCurrent", jsonNumber(g.rotateCurrent)},
             {"moveMax", jsonNumber(g.moveMax)},
             {"moveCurrent", jsonNumber(g.moveCurrent)},
             {"targetObjectIds", g.targetObjectIds},
             {"parentGroupId", g.parentGroupId ? Json(*g.parentGroupId) : Json(nullptr)},
             {"order", jsonNumber(g.order)},
             {"playTrigger", g.playTrigger},
             {"playDelaySec", jsonNumber(g.playDelaySec)},
             {"playDurationSec", jsonNumber(g.playDurationSec)},
             {"playMode", g.playMode},
             {"playRepeat", g.playRepeat}};
    // Leaving the key out reads back the same as null would, since optWhole gives an empty value
    // for both.
    if (g.triggerSlideId) {
        out["triggerSlideId"] = *g.triggerSlideId;
    }
    return out;
}

}  // namespace tevro
