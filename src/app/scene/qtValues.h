// The document's value records (metres, quaternions, colours 0..1) as the
// renderer's Qt types, and back.
#pragma once

#include <QQuaternion>
#include <QVector3D>

#include "core/records/ValueRecords.h"

namespace tevro::scene {

inline QVector3D toQt(const Vec3& v) {
    return QVector3D(float(v.x), float(v.y), float(v.z));
}

inline QVector3D toQt(const ColorRgb& c) {
    return QVector3D(float(c.r), float(c.g), float(c.b));
}

inline QQuaternion toQt(const Quat& q) {
    return QQuaternion(float(q.w), float(q.x), float(q.y), float(q.z));
}

inline Vec3 toVec3(const QVector3D& v) {
    return {v.x(), v.y(), v.z()};
}

}  // namespace tevro::scene
