// Batches: opaque parts that share a key are copied into shared vertex and
// index buffers, with a part table (a texture buffer) for what differs per part,
// and drawn with one multi-draw per batch and pass. A part keeps its slot while
// it is drawn now and then; a changed part rewrites only its own ranges.
#include "app/render/Renderer.h"

#include <QOpenGLFunctions>

#include <algorithm>
#include <cstring>
#include <span>

#include "app/render/Drawable.h"
#include "app/render/Geometry.h"
#include "app/render/Texture.h"

#include "app/render/RendererGl.h"

namespace tevro::render {

using namespace renderer_gl;

namespace {

// Renders a slot or batch may go undrawn before it is let go.
constexpr std::uint64_t RETIRE_AFTER = 600;

// Each call folds one more value into the running seed, so the same fields mixed in another order
// give another hash.
template <typename T>
void mix(std::size_t& h, const T& value) {
    h ^= std::hash<T>()(value) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

}  // namespace

// Depth write, colour write, side and features such as dashed are left out. Keys that differ only
// there share a hash, which costs a comparison but joins nothing, because batchFor compares the
// whole key as well.
std::size_t Renderer::BatchKey::hash() const {
    std::size_t h = 0;
    mix(h, stateKey);
    mix(h, features.shading);
    mix(h, int(kind));
    mix(h, renderOrder);
    mix(h, features.receivesShadow);
    return h;
}

// Decides whether an item may be batched and fills in the key it would share. The key is written
// only after every test has passed, so a false result leaves it as it came.
bool Renderer::batchKeyFor(const Item& item, bool shadow, bool environment, BatchKey& key) const {
    const Drawable& node = *item.node;
    const Material& m = *item.material;
    const NodeKind kind = node.kind();
    // Without depth test only what leaves no colour may share: its order cannot show.
    const bool orderFree = m.depthTest || (!m.colorWrite && !m.depthWrite);
    const bool fat = kind == NodeKind::FatLines;
    if (fat && !batchFatLines) {
        return false;
    }
    // A negative determinant mirrors the part and turns its winding round, which the one cull
    // state of a multi-draw cannot follow, and a zero one has no inverse to make normals from.
    // Such parts, transparent ones and those with too many vertices go on drawing alone.
    if ((kind != NodeKind::Mesh && kind != NodeKind::LineSegments && !fat) || !orderFree ||
        m.transparent || !node.geometry || node.worldDeterminant() <= 0 ||
        node.geometry->data().vertexCount() > MAX_BATCHED_VERTICES) {
        return false;
    }
    key.features = featuresFor(node, m, shadow, environment);
    key.features.batched = true;
    key.kind = kind;
    key.renderOrder = node.renderOrder;
    key.stateKey = m.stateKey();
    key.depthWrite = m.depthWrite;
    key.colorWrite = m.colorWrite;
    // Lines have no faces, so their side is fixed here; otherwise two line materials that differ
    // only in side would split into two batches.
    key.side = kind == NodeKind::Mesh ? m.side : Side::Double;
    return true;
}

// Finds the batch for a key or appends an empty one. Batches are held by pointer, so their
// addresses survive growth of the list; the slot index, the node hints and the render list all
// keep such addresses.
Renderer::Batch& Renderer::batchFor(const BatchKey& key) {
    const std::size_t h = key.hash();
    for (const auto& b : _batches) {
        if (b->hash == h && b->key == key) {
            return *b;
        }
    }
    auto batch = std::make_unique<Batch>();
    batch->key = key;
    batch->hash = h;
    _batches.push_back(std::move(batch));
    return *_batches.back();
}

// Returns the item's slot in the batch, with its vertices and indices up to date in the CPU
// arrays. It tries the node's hint first, then the slot index, and only then writes: in place if
// the sizes still match, else at the end. Transform and colours are not its concern;
// writePartRecord must follow for those.
std::size_t Renderer::slotFor(Batch& batch, const Item& item) {
    const Geometry& geometry = *item.node->geometry;
    const MeshData& d = geometry.data();
    const std::pair<std::size_t, std::size_t> single{item.start, item.count};
    // An item with several ranges keeps them in _ranges; any other has just its own start and
    // count, presented here as a list of one.
    const auto* rangesBegin = item.rangeCount > 1 ? &_ranges[item.firstRange] : &single;
    const auto* rangesEnd = rangesBegin + std::max<std::size_t>(item.rangeCount, 1);
    auto unchanged = [&](const BatchSlot& s) {
        return s.geometryId == geometry.id() && s.geometryVersion == geometry.version() &&
               std::equal(rangesBegin, rangesEnd, s.ranges.begin(), s.ranges.end());
    };
    // Most renders: the part is where it was, as it was, and the node knows where.
    Drawable::BatchHint& hint = item.node->batchHint;
    // The hint is only a guess, since compaction renumbers slots. The batch pointer is compared
    // and not followed, the slot number is checked against the size, and the slot itself must
    // still name this node and material.
    if (hint.renderer == this && hint.look == item.material && hint.batch == &batch &&
        hint.slot < batch.slots.size()) {
        const BatchSlot& s = batch.slots[hint.slot];
        if (s.live && s.node == item.node && s.look == item.material && unchanged(s)) {
            return hint.slot;
        }
    }
    const SlotKey key{item.node, item.material};
    // The index knows one slot per pair of node and material over all batches, so a part whose key
    // has changed is found here under its former batch and moved.
    auto it = _slotIndex.find(key);
    if (it != _slotIndex.end() && it->second.first == &batch &&
        unchanged(batch.slots[it->second.second])) {
        hint = {this, item.material, &batch, it->second.second};
        return it->second.second;
    }
    std::vector<std::pair<std::size_t, std::size_t>> ranges(rangesBegin, rangesEnd);
    const bool fat = batch.key.kind == NodeKind::FatLines;
    std::size_t vertexCount = d.vertexCount();
    std::size_t indexCount = 0;
    for (const auto& r : ranges) {
        indexCount += r.second;
    }
    // Fat lines are stored as expanded bands, so the sizes count band corners and not the
    // geometry's own vertices. An item of 10 elements has 5 segments and takes 5 times
    // cornerCount() vertices and 5 times the band's indices.
    if (fat) {
        const FatBand band = fatBand(batch.key.features.dashed);
        const std::size_t segments = indexCount / 2;
        vertexCount = segments * band.cornerCount();
        indexCount = segments * band.indices.size();
    }
    const std::size_t stride = fat ? FAT_VERTEX_FLOATS : VERTEX_FLOATS;
    std::size_t slot = batch.slots.size();
    // True here means that a new slot is appended; the branch that reuses the old slot clears it.
    bool rewrite = true;
    if (it != _slotIndex.end()) {
        auto [owner, index] = it->second;
        BatchSlot& s = owner->slots[index];
        if (owner == &batch && s.vertexCount == vertexCount && s.indexCount == indexCount) {
            slot = index;  // the same sizes: rewritten in place
            rewrite = false;
        } else {
            // The old slot stays in the arrays as a hole, because slots are numbered by position
            // and later ones must not shift. Its vertices count as dead until compactBatch drops
            // them.
            s.live = false;
            owner->deadVertices += s.vertexCount;
            _slotIndex.erase(it);
        }
    }
    if (rewrite) {
        BatchSlot s;
        // The arrays grow by whole slots only, so their current sizes are where the new slot
        // begins.
        s.firstVertex = batch.vertices.size() / stride;
        s.vertexCount = vertexCount;
        s.firstIndex = batch.indices.size();
        s.indexCount = indexCount;
        batch.vertices.resize((s.firstVertex + s.vertexCount) * stride);
        batch.indices.resize(s.firstIndex + s.indexCount);
        // The part table has one row per slot, at slot * PART_FLOATS. The row must exist before
        // writePartRecord fills it.
        batch.parts.resize((slot + 1) * PART_FLOATS);
        batch.slots.push_back(s);
        _slotIndex[key] = {&batch, slot};
    }
    // Taken only now, as the push_back above may have moved the slots.
    BatchSlot& s = batch.slots[slot];
    s.node = item.node;
    s.look = item.material;
    s.geometryId = geometry.id();
    s.geometryVersion = geometry.version();
    s.ranges = std::move(ranges);
    hint = {this, item.material, &batch, slot};
    if (fat) {
        writeSegments(batch, slot);
        return slot;
    }

    const std::size_t n = d.vertexCount();
    // An attribute is used only if it has a value for each vertex. Otherwise normals and texture
    // coordinates are filled with 0 and colours with 1, so that all meshes fit the one vertex
    // layout.
    const bool normals = d.normals.size() == n * 3;
    const bool uvs = d.uvs.size() == n * 2;
    const bool colors = geometry.colors().size() == n * 3;
    float* v = batch.vertices.data() + s.firstVertex * VERTEX_FLOATS;
    for (std::size_t i = 0; i < n; ++i, v += VERTEX_FLOATS) {
        std::memcpy(v, &d.positions[i * 3], 3 * sizeof(float));
        if (normals) {
            std::memcpy(v + 3, &d.normals[i * 3], 3 * sizeof(float));
        } else {
            v[3] = v[4] = v[5] = 0;
        }
        if (uvs) {
            std::memcpy(v + 6, &d.uvs[i * 2], 2 * sizeof(float));
        } else {
            v[6] = v[7] = 0;
        }
        if (colors) {
            std::memcpy(v + 8, &geometry.colors()[i * 3], 3 * sizeof(float));
        } else {
            v[8] = v[9] = v[10] = 1;
        }
        // The last float of a vertex is its slot number, which leads to the part's row in the
        // table. compactBatch relies on it being last when it renumbers.
        v[11] = float(slot);
    }
    std::uint32_t* out = batch.indices.data() + s.firstIndex;
    const auto base = std::uint32_t(s.firstVertex);
    for (const auto& [start, count] : s.ranges) {
        for (std::size_t k = start; k < start + count; ++k) {
            // Geometry without indices counts its vertices in order. An index outside the part
            // falls back to the part's first vertex, so it cannot reach into a neighbour's: with
            // base 100 and 8 vertices, local index 9 becomes 100, not 109.
            const std::uint32_t local = d.indices.empty() ? std::uint32_t(k) : d.indices[k];
            *out++ = base + (local < n ? local : 0);
        }
    }
    // Nothing goes to the GPU here; the spans only note what uploadBatch has to send.
    batch.vertexDirty.add(s.firstVertex * VERTEX_FLOATS, (s.firstVertex + n) * VERTEX_FLOATS);
    batch.indexDirty.add(s.firstIndex, s.firstIndex + s.indexCount);
    return slot;
}

// Fills a fat-line slot: every segment becomes one band, whose corners all carry the same segment
// data and differ only in their first two floats. The slot's sizes must already be set by slotFor,
// which reserved the room.
void Renderer::writeSegments(Batch& batch, std::size_t slot) {
    BatchSlot& s = batch.slots[slot];
    std::vector<float> ends, colors, distances;
    const bool hasColors = fatSegments(*s.node->geometry, ends, colors, distances);
    const std::size_t total = distances.size() / 2;
    // Ranges count line ends, two to a segment, so a start of 6 means segment 3. One range is
    // enough, because collect makes several only for meshes.
    const std::size_t first = std::min(s.ranges.front().first / 2, total);
    const FatBand band = fatBand(batch.key.features.dashed);
    const std::size_t corners = band.cornerCount();
    const std::size_t segments = s.vertexCount / corners;
    float* out = batch.vertices.data() + s.firstVertex * FAT_VERTEX_FLOATS;
    std::uint32_t* index = batch.indices.data() + s.firstIndex;
    for (std::size_t k = 0; k < segments; ++k) {
        // The slot's size comes from the element count, while the segments come from fatSegments.
        // Should that list be shorter, the last segment is repeated: with first 3, k 4 and total
        // 6, segment 5 is used and not 7.
        const std::size_t i = std::min(first + k, total - 1);
        // Everything after the two corner floats: start and end (6), their colours (6), two
        // distances and the slot number, 15 in all.
        float segment[FAT_VERTEX_FLOATS - 2];
        std::memcpy(segment, &ends[i * 6], 6 * sizeof(float));
        if (hasColors) {
            std::memcpy(segment + 6, &colors[i * 6], 6 * sizeof(float));
        } else {
            std::fill(segment + 6, segment + 12, 1.0f);
        }
        segment[12] = distances[i * 2];
        segment[13] = distances[i * 2 + 1];
        segment[14] = float(slot);
        for (std::size_t c = 0; c < corners; ++c, out += FAT_VERTEX_FLOATS) {
            out[0] = band.corners[c * 3];
            out[1] = band.corners[c * 3 + 1];
            std::memcpy(out + 2, segment, sizeof segment);
        }
        // Indices are absolute within the batch. With firstVertex 40 and 4 corners to a band, the
        // indices of the third segment start from 48.
        const auto base = std::uint32_t(s.firstVertex + k * corners);
        for (std::uint32_t corner : band.indices) {
            *index++ = base + corner;
        }
    }
    batch.vertexDirty.add(s.firstVertex * FAT_VERTEX_FLOATS,
                          (s.firstVertex + s.vertexCount) * FAT_VERTEX_FLOATS);
    batch.indexDirty.add(s.firstIndex, s.firstIndex + s.indexCount);
}

// Brings the part's table row up to date. The values last written are kept in the slot, so a part
// that neither moved nor changed colour marks nothing dirty and costs no upload. Other material
// settings have no place in the row; drawBatch takes them from the batch's one material.
void Renderer::writePartRecord(Batch& batch, std::size_t slot, const Item& item) {
    BatchSlot& s = batch.slots[slot];
    const Material& m = *item.material;
    const QMatrix4x4& world = item.node->worldMatrix();
    // Other shadings get a zero emissive, so changing it on them does not rewrite the row.
    const QVector3D emissive =
        m.shading == Shading::Standard ? m.emissive * m.emissiveIntensity : QVector3D();
    if (s.recordValid && s.world == world && s.color == m.color && s.opacity == m.opacity &&
        s.emissive == emissive) {
        return;
    }
    float* r = batch.parts.data() + slot * PART_FLOATS;
    // A change of colour alone leaves the matrices in place and saves working out the normal
    // matrix.
    if (!s.recordValid || s.world != world) {
        std::memcpy(r, world.constData(), 16 * sizeof(float));
        const QMatrix3x3 normal = world.normalMatrix();
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k) {
                // The three columns of the normal matrix are padded to four floats each, since the
                // table is read as RGBA texels. The world matrix takes floats 0 to 15, the normal
                // matrix 16 to 27 and the colours 28 to 35: nine texels.
                r[16 + c * 4 + k] = normal.constData()[c * 3 + k];
            }
            r[16 + c * 4 + 3] = 0;
        }
    }
    const QVector3D color = srgbToLinear(m.color);
    const QVector3D e = srgbToLinear(emissive);
    const float tail[8] = {color.x(), color.y(), color.z(), m.opacity, e.x(), e.y(), e.z(), 0};
    std::memcpy(r + 28, tail, sizeof tail);
    s.world = world;
    s.color = m.color;
    s.opacity = m.opacity;
    s.emissive = emissive;
    s.recordValid = true;
    batch.partDirty.add(slot * PART_FLOATS, (slot + 1) * PART_FLOATS);
}

// Replaces batchable items by one item per batch. The first pass only counts the parts of each
// batch; the second gives slots to those batches that are worth it. Each call must be followed by
// endBatches once drawing is done, because the counting starts from empty draw lists.
void Renderer::prepareBatches(std::vector<Item>& items, const FrameState& frame) {
    _renderBatches.clear();
    if (!batching) {
        return;
    }
    // First count who would share, so that a handful keeps drawing on its own.
    std::vector<std::pair<Batch*, std::size_t>>& candidates = _candidates;  // batch, item
    candidates.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        BatchKey key;
        if (!batchKeyFor(items[i], frame.shadow, frame.environmentTexture != 0, key)) {
            continue;
        }
        Batch& b = batchFor(key);
        if (b.draws.empty()) {
            _renderBatches.push_back(&b);
        }
        // For now the list serves as a counter, and its being empty shows that the batch was not
        // yet met in this render. The real depth and slot entries come in the second pass.
        b.draws.push_back({0.0f, i});
        candidates.push_back({&b, i});
    }
    std::erase_if(_renderBatches, [&](Batch* b) {
        // The slot limit assumes the worst, that each part needs a new slot: 1000 slots and 200
        // parts must leave room for 1200. Dead slots count too, as they keep their rows in the
        // table.
        b->active = b->draws.size() >= MIN_BATCH_PARTS &&
                    b->slots.size() + b->draws.size() <= std::size_t(_maxPartSlots);
        // The predicate changes the batch, which works because it is applied exactly once to each
        // element.
        b->draws.clear();
        return !b->active;
    });
    for (const auto& [b, i] : candidates) {
        if (!b->active) {
            continue;
        }
        Item& item = items[i];
        // The first part in collection order lends the batch its node, its material and its order.
        // drawBatch sets the uniforms from that material.
        if (b->draws.empty()) {
            b->node = item.node;
            b->material = item.material;
            b->order = item.order;
            b->oneLook = true;
        }
        b->oneLook = b->oneLook && item.material == b->material;
        const std::size_t slot = slotFor(*b, item);
        writePartRecord(*b, slot, item);
        // Both stamps keep retireBatches away: the slot's for this part, the batch's for the
        // whole.
        b->slots[slot].lastUsed = _frame;
        b->lastUsed = _frame;
        b->draws.push_back({item.z, slot});
        // Only marked here and erased after the loop, since the candidates refer to items by
        // position.
        item.material = nullptr;  // drawn by the batch
    }
    // One item per batch takes the place of its parts: at the depth of its
    // nearest, in the collection order of its first.
    std::erase_if(items, [](const Item& item) { return item.material == nullptr; });
    for (Batch* b : _renderBatches) {
        // Reset for the next render, so that active holds only within this function.
        b->active = false;
        // Nearest first, so the front entry gives the batch its depth. The sort is stable, which
        // keeps parts of equal depth in collection order.
        std::stable_sort(b->draws.begin(), b->draws.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        Item item{b->node, b->material, 0, 0, b->draws.front().first, b->order};
        item.batch = b;
        items.push_back(item);
    }
}

// Empties the draw lists that prepareBatches filled. This has to come before retiring, which may
// delete a batch or renumber the slots those lists refer to.
void Renderer::endBatches() {
    for (Batch* b : _renderBatches) {
        b->draws.clear();
    }
    _renderBatches.clear();
    retireBatches();
}

// Creates the GL objects on first use and sends what has changed since the last call. The spans
// are emptied as they are sent, so a second pass over an unchanged batch uploads nothing.
void Renderer::uploadBatch(Batch& b) {
    if (!b.vao) {
        gl(GlCall::Other)->glGenVertexArrays(1, &b.vao);
        gl(GlCall::Other)->glGenBuffers(1, &b.vertexBuffer);
        gl(GlCall::Other)->glGenBuffers(1, &b.indexBuffer);
        gl(GlCall::Other)->glGenBuffers(1, &b.partBuffer);
        gl(GlCall::Other)->glGenTextures(1, &b.partTexture);
        ++_counts.ownVertexArrays;
        _counts.ownBuffers += 3;
        ++_counts.ownTextures;
        b.vertexCapacity = b.indexCapacity = b.partCapacity = 0;
    }
    // The element buffer binding belongs to the vertex array, so the array must be bound before
    // the index buffer is.
    gl(GlCall::Buffer)->glBindVertexArray(b.vao);
    // Grown stores take everything; else only the span that changed goes up.
    // They grow with room to spare: parts coming into view as the view turns
    // are added at the end, and should send only themselves.
    auto send = [&](GLenum target, GLuint buffer, std::size_t& capacity, std::size_t size,
                    std::size_t element, const void* data, DirtySpan& dirty) {
        gl(GlCall::Buffer)->glBindBuffer(target, buffer);
        if (capacity < size) {
            // Capacity is counted in elements, not bytes. A first size of 1000 allocates 1500;
            // growing to 1600 then allocates 3000, the larger of 2400 and twice the old.
            capacity = std::max(size + size / 2, capacity * 2);
            gl(GlCall::Upload)->glBufferData(target, GLsizeiptr(capacity * element), nullptr,
                                             GL_DYNAMIC_DRAW);
            // A new store has none of the old contents, so the whole array must go up again.
            dirty = {0, size};
        }
        if (!dirty.empty()) {
            const std::size_t end = std::min(dirty.end, size);
            if (end > dirty.begin) {
                const std::size_t bytes = (end - dirty.begin) * element;
                gl(GlCall::Upload)->glBufferSubData(
                    target, GLintptr(dirty.begin * element), GLsizeiptr(bytes),
                    static_cast<const char*>(data) + dirty.begin * element);
                countUpload(bytes);
            }
            dirty = {};
        }
    };
    // Must be read before the first send, which raises the capacity.
    const bool fresh = b.vertexCapacity == 0;
    const bool fat = b.key.kind == NodeKind::FatLines;
    send(GL_ARRAY_BUFFER, b.vertexBuffer, b.vertexCapacity, b.vertices.size(), sizeof(float),
         b.vertices.data(), b.vertexDirty);
    send(GL_ELEMENT_ARRAY_BUFFER, b.indexBuffer, b.indexCapacity, b.indices.size(),
         sizeof(std::uint32_t), b.indices.data(), b.indexDirty);
    if (fresh) {
        gl(GlCall::Buffer)->glBindBuffer(GL_ARRAY_BUFFER, b.vertexBuffer);
        // These layouts must match the order in which slotFor and writeSegments write their
        // floats. A mesh vertex has 3 + 3 + 2 + 3 + 1 = 12 floats, which puts the slot number at
        // byte 44; a fat one has 17, with the slot number at byte 64.
        const std::pair<GLuint, int> meshLayout[] = {
            {POSITION, 3}, {NORMAL, 3}, {UV, 2}, {COLOR, 3}, {PART, 1}};
        const std::pair<GLuint, int> fatLayout[] = {
            {POSITION, 2},       {SEGMENT_START, 3},  {SEGMENT_END, 3}, {COLOR_START, 3},
            {COLOR_END, 3},      {DISTANCE_START, 1}, {DISTANCE_END, 1}, {PART, 1}};
        const GLsizei stride = GLsizei((fat ? FAT_VERTEX_FLOATS : VERTEX_FLOATS) * sizeof(float));
        std::size_t offset = 0;
        for (const auto& [attribute, components] :
             fat ? std::span<const std::pair<GLuint, int>>(fatLayout)
                 : std::span<const std::pair<GLuint, int>>(meshLayout)) {
            gl(GlCall::Buffer)->glEnableVertexAttribArray(attribute);
            gl(GlCall::Buffer)->glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE,
                                                      stride,
                                                      reinterpret_cast<const void*>(offset));
            offset += std::size_t(components) * sizeof(float);
        }
    }
    const std::size_t partCapacity = b.partCapacity;
    send(GL_TEXTURE_BUFFER, b.partBuffer, b.partCapacity, b.parts.size(), sizeof(float),
         b.parts.data(), b.partDirty);
    // The texture is attached to the buffer when its store is first made and again whenever it is
    // reallocated; plain updates leave the attachment alone.
    if (partCapacity != b.partCapacity) {
        gl(GlCall::Texture)->glActiveTexture(GL_TEXTURE0 + ShaderPrograms::PARTS);
        gl(GlCall::Texture)->glBindTexture(GL_TEXTURE_BUFFER, b.partTexture);
        gl(GlCall::Texture)->glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, b.partBuffer);
    }
}

// Draws the given slots with one call, in the order of the list. The batch must have been uploaded
// before.
void Renderer::multiDrawSlots(Batch& b, const std::vector<std::size_t>& slots, unsigned mode) {
    // Neighbouring slots in the buffer join into one range.
    _multiCounts.clear();
    _multiOffsets.clear();
    std::size_t elements = 0;
    // A value no slot starts at, so that the first one opens a range.
    std::size_t end = ~std::size_t(0);
    for (std::size_t index : slots) {
        const BatchSlot& s = b.slots[index];
        // Slots of 36 indices starting at 0, 36 and 108 give the counts 72 and 36 at byte offsets
        // 0 and 432. Only slots that follow each other in the list as well can join, which is why
        // callers sort where they may.
        if (s.firstIndex == end) {
            _multiCounts.back() += GLsizei(s.indexCount);
        } else {
            _multiCounts.push_back(GLsizei(s.indexCount));
            _multiOffsets.push_back(
                reinterpret_cast<const void*>(s.firstIndex * sizeof(std::uint32_t)));
        }
        end = s.firstIndex + s.indexCount;
        elements += s.indexCount;
    }
    if (_multiCounts.empty()) {
        return;
    }
    gl(GlCall::Buffer)->glBindVertexArray(b.vao);
    gl(GlCall::Texture)->glActiveTexture(GL_TEXTURE0 + ShaderPrograms::PARTS);
    gl(GlCall::Texture)->glBindTexture(GL_TEXTURE_BUFFER, b.partTexture);
    gl(GlCall::Draw)->glMultiDrawElements(mode, _multiCounts.data(), GL_UNSIGNED_INT,
                                          _multiOffsets.data(), GLsizei(_multiCounts.size()));
    countDraw();
    // Asked before the mode, because fat lines are drawn as triangles but counted as lines, one
    // for each band.
    if (b.key.kind == NodeKind::FatLines) {
        _info.lines += static_cast<long long>(elements / fatBand(b.key.features.dashed).indices.size());
    } else if (mode == GL_TRIANGLES) {
        _info.triangles += static_cast<long long>(elements / 3);
    } else {
        _info.lines += static_cast<long long>(elements / 2);
    }
}

// Draws the batch in the colour pass: one program, one set of textures and uniforms, and the parts
// told apart by their table rows. The draws must come from prepareBatches of the same render.
void Renderer::drawBatch(Batch& b, const FrameState& frame) {
    Material& m = *b.material;
    const ProgramFeatures& features = b.key.features;
    bindMaterialTextures(m, features);
    if (!b.program) {
        _state.program = ~0u;  // building one binds it
        b.program = _programs.batchedProgram(features);
    }
    Program& program = *b.program;
    // Without a usable program nothing is drawn or uploaded; the dirty spans stay and go up with a
    // later call.
    if (!program.id) {
        return;
    }
    const bool triangles = b.key.kind == NodeKind::Mesh;
    applyMaterialState(m, triangles, false);
    useProgram(program.id);
    setFrameUniforms(program, frame);
    setMaterialUniforms(program, m, features, frame);
    if (b.key.kind == NodeKind::FatLines) {
        // The bands are triangles, so face culling would apply to them, although the key treats
        // them as lines without sides.
        setCap(Cap::CullFace, false);
        gl(GlCall::Uniform)->glUniform1f(program.uniforms.lineWidth, m.lineWidth);
        gl(GlCall::Uniform)->glUniform1f(program.uniforms.dashSize, m.dashSize);
        gl(GlCall::Uniform)->glUniform1f(program.uniforms.gapSize, m.gapSize);
        gl(GlCall::Uniform)->glUniform1f(program.uniforms.dashScale, m.dashScale);
    }
    uploadBatch(b);
    _slotScratch.clear();
    for (const auto& draw : b.draws) {
        _slotScratch.push_back(draw.second);
    }
    const bool lines = b.key.kind == NodeKind::LineSegments;
    // Where the order cannot show, buffer order joins neighbouring slots into few
    // ranges. Elsewhere nearest first pays: what it hides costs no shading later.
    if (!b.key.depthWrite && (!b.key.colorWrite || b.oneLook)) {
        // Slots are numbered in the order of their indices in the buffer, and compaction keeps
        // that order, so sorting the numbers is enough.
        std::sort(_slotScratch.begin(), _slotScratch.end());
    }
    multiDrawSlots(b, _slotScratch, lines ? GL_LINES : GL_TRIANGLES);
    if (_softwareRasteriser) {
        gl(GlCall::Other)->glFlush();
    }
}

// Draws the parts listed in shadowDraws with the batch's own buffers. An empty list returns before
// any upload, and the list is sorted by slot so that neighbours join into few ranges.
void Renderer::drawBatchShadow(Batch& b) {
    if (b.shadowDraws.empty()) {
        return;
    }
    uploadBatch(b);
    setShadowCulling(b.key.side);
    std::sort(b.shadowDraws.begin(), b.shadowDraws.end());
    multiDrawSlots(b, b.shadowDraws, GL_TRIANGLES);
}

// With a check every 64 renders, a slot last used in render 100 is past its limit after 700 and
// goes at 704.
void Renderer::retireBatches() {
    // Now and then: slots long undrawn go, and a batch mostly dead is packed again.
    if (_frame % 64 != 0) {
        return;
    }
    for (auto it = _batches.begin(); it != _batches.end();) {
        Batch& b = **it;
        if (b.lastUsed + RETIRE_AFTER < _frame) {
            for (const BatchSlot& s : b.slots) {
                // Entries of dead slots are gone already, and the same node and material may since
                // have got a new slot, here or in another batch. Erasing for a dead slot would
                // lose that one.
                if (s.live) {
                    _slotIndex.erase(SlotKey{s.node, s.look});
                }
            }
            // The GL names are held only by the batch, so they must be released before it is
            // erased.
            deleteBatch(b);
            it = _batches.erase(it);
            continue;
        }
        for (BatchSlot& s : b.slots) {
            if (s.live && s.lastUsed + RETIRE_AFTER < _frame) {
                s.live = false;
                b.deadVertices += s.vertexCount;
                _slotIndex.erase(SlotKey{s.node, s.look});
            }
        }
        const std::size_t stride =
            b.key.kind == NodeKind::FatLines ? FAT_VERTEX_FLOATS : VERTEX_FLOATS;
        // Packing copies everything that is left, so it waits until more than half is dead: of
        // 1000 vertices, 501 dead ones trigger it and 500 do not.
        if (b.deadVertices * 2 > b.vertices.size() / stride) {
            compactBatch(b);
        }
        ++it;
    }
}

// Copies the live slots, in their order, into new arrays and takes those over. Slots get new
// numbers, so no draw list may still hold old ones. Node hints may go stale, which slotFor
// notices. The GPU buffers keep their size and are sent afresh.
void Renderer::compactBatch(Batch& b) {
    const std::size_t stride = b.key.kind == NodeKind::FatLines ? FAT_VERTEX_FLOATS : VERTEX_FLOATS;
    Batch packed;
    for (const BatchSlot& s : b.slots) {
        if (!s.live) {
            continue;
        }
        const std::size_t slot = packed.slots.size();
        BatchSlot moved = s;
        moved.firstVertex = packed.vertices.size() / stride;
        moved.firstIndex = packed.indices.size();
        const auto* v = b.vertices.data() + s.firstVertex * stride;
        packed.vertices.insert(packed.vertices.end(), v, v + s.vertexCount * stride);
        for (std::size_t i = 0; i < s.vertexCount; ++i) {
            // In both layouts the last float is the slot number, and it must follow the slot to
            // its new place.
            packed.vertices[(moved.firstVertex + i) * stride + stride - 1] = float(slot);
        }
        // Indices are absolute, so they move with their vertices: when a slot goes from first
        // vertex 300 to 120, index 305 becomes 125.
        for (std::size_t k = 0; k < s.indexCount; ++k) {
            packed.indices.push_back(
                std::uint32_t(b.indices[s.firstIndex + k] - s.firstVertex + moved.firstVertex));
        }
        // The row's old place follows from the slot's position in the old list. The copied slot
        // keeps its remembered values too, so an unchanged part needs no new record.
        const auto* r = b.parts.data() + (&s - b.slots.data()) * PART_FLOATS;
        packed.parts.insert(packed.parts.end(), r, r + PART_FLOATS);
        packed.slots.push_back(moved);
        _slotIndex[SlotKey{s.node, s.look}] = {&b, slot};
    }
    b.vertices = std::move(packed.vertices);
    b.indices = std::move(packed.indices);
    b.parts = std::move(packed.parts);
    b.slots = std::move(packed.slots);
    b.deadVertices = 0;
    b.vertexDirty = {0, b.vertices.size()};
    b.indexDirty = {0, b.indices.size()};
    b.partDirty = {0, b.parts.size()};
}

// Releases the GL objects, takes them off the counts and zeroes names and capacities. The CPU
// arrays remain, so a later uploadBatch would create everything again and send it whole. A batch
// never uploaded has nothing to release.
void Renderer::deleteBatch(Batch& b) {
    if (!b.vao) {
        return;
    }
    gl(GlCall::Other)->glDeleteVertexArrays(1, &b.vao);
    const GLuint buffers[] = {b.vertexBuffer, b.indexBuffer, b.partBuffer};
    gl(GlCall::Other)->glDeleteBuffers(3, buffers);
    gl(GlCall::Other)->glDeleteTextures(1, &b.partTexture);
    --_counts.ownVertexArrays;
    _counts.ownBuffers -= 3;
    --_counts.ownTextures;
    b.vao = b.vertexBuffer = b.indexBuffer = b.partBuffer = b.partTexture = 0;
    b.vertexCapacity = b.indexCapacity = b.partCapacity = 0;
}

}  // namespace tevro::render
