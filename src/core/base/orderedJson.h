// JSON whose objects keep their keys in the order they were read or added, as
// the saved files show them. nlohmann's own ordered map finds a key by walking
// all of them, so a wide object cost k² to read; this one keeps a hashed index
// of positions beside the entries once an object has more than a few keys.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tevro {

// Stores the entries in a vector in insertion order, with _slots as an open-addressing hash table
// of their positions. Lookups go through locate, single additions end in noteAdded, and whatever
// fills or shifts entries in bulk calls reindex. The vector is a private base so that outside code
// cannot change entries behind the index. Slots hold positions rather than pointers, so they
// survive a reallocation of the vector and a copy of the map.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class IndexedOrderedMap : private std::vector<std::pair<const Key, T>, Allocator> {
    using Container = std::vector<std::pair<const Key, T>, Allocator>;

    // Admits key types other than Key itself, such as string literals, provided they convert to
    // the string_view that locate takes.
    template <class K>
    static constexpr bool LOOKUP_KEY =
        nlohmann::detail::is_usable_as_key_type<std::equal_to<>, Key, K>::value &&
        std::is_convertible_v<const K&, std::string_view>;

public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = typename Container::value_type;
    using size_type = typename Container::size_type;
    using difference_type = typename Container::difference_type;
    using reference = typename Container::reference;
    using const_reference = typename Container::const_reference;
    using pointer = typename Container::pointer;
    using const_pointer = typename Container::const_pointer;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using allocator_type = typename Container::allocator_type;
    using key_compare = std::equal_to<>;

    using Container::back;
    using Container::begin;
    using Container::capacity;  // nlohmann treats a map with capacity() as vector-backed
    using Container::cbegin;
    using Container::cend;
    using Container::crbegin;
    using Container::crend;
    using Container::empty;
    using Container::end;
    using Container::front;
    using Container::get_allocator;
    using Container::max_size;
    using Container::rbegin;
    using Container::rend;
    using Container::reserve;
    using Container::size;

    IndexedOrderedMap() noexcept(noexcept(Container())) = default;
    explicit IndexedOrderedMap(const Allocator& alloc) : Container(alloc) {}
    template <class It>
    IndexedOrderedMap(It first, It last, const Allocator& alloc = Allocator())
        : Container(first, last, alloc) {
        // The vector takes the range as it is, repeated keys included; lookups then find the first
        // of them.
        reindex();
    }
    IndexedOrderedMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
        : Container(init, alloc) {
        reindex();
    }

    // An existing key keeps its value, and the second result is false. The argument is moved from
    // only when an entry is really added, so after a refusal the caller still has it. Adding may
    // reallocate the vector and invalidate iterators and references.
    std::pair<iterator, bool> emplace(const key_type& key, T&& value) {
        if (const std::size_t at = locate(key); at != NONE)
            return {begin() + difference_type(at), false};
        Container::emplace_back(key, std::move(value));
        noteAdded();
        return {std::prev(end()), true};
    }
    std::pair<iterator, bool> emplace(key_type&& key, T&& value) {
        if (const std::size_t at = locate(key); at != NONE)
            return {begin() + difference_type(at), false};
        Container::emplace_back(std::move(key), std::move(value));
        noteAdded();
        return {std::prev(end()), true};
    }
    template <class K, std::enable_if_t<LOOKUP_KEY<K>, int> = 0>
    std::pair<iterator, bool> emplace(K&& key, T&& value) {
        if (const std::size_t at = locate(key); at != NONE)
            return {begin() + difference_type(at), false};
        Container::emplace_back(std::forward<K>(key), std::move(value));
        noteAdded();
        return {std::prev(end()), true};
    }

    // A missing key is added with a default value. For an existing key the temporary T is
    // discarded.
    T& operator[](const key_type& key) { return emplace(key, T{}).first->second; }
    template <class K, std::enable_if_t<LOOKUP_KEY<K>, int> = 0>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    // A const map cannot add the key, so a missing one throws std::out_of_range through entryAt.
    const T& operator[](const key_type& key) const { return at(key); }
    template <class K, std::enable_if_t<LOOKUP_KEY<K>, int> = 0>
    const T& operator[](K&& key) const {
        return at(key);
    }

    T& at(const key_type& key) { return entryAt(locate(key)).second; }
    const T& at(const key_type& key) const { return entryAt(locate(key)).second; }
    template <class K, std::enable_if_t<LOOKUP_KEY<K>, int> = 0>
    T& at(K&& key) {
        return entryAt(locate(key)).second;
    }
    template <class K, std::enable_if_t<LOOKUP_KEY<K>, int> = 0>
    const T& at(K&& key) const {
        return entryAt(locate(key)).second;
    }

    iterator find(const key_type& key) { return positionOf(locate(key)); }
    const_iterator find(const key_type& key) const { return positionOf(locate(key)); }
    template <class K, std::enable_if_t<LOOKUP_KEY<K>, int> = 0>
    iterator find(K&& key) {
        return positionOf(locate(key));
    }
    template <class K, std::enable_if_t<LOOKUP_KEY<K>, int> = 0>
    const_iterator find(K&& key) const {
        return positionOf(locate(key));
    }

    size_type count(const key_type& key) const { return locate(key) == NONE ? 0 : 1; }
    template <class K, std::enable_if_t<LOOKUP_KEY<K>, int> = 0>
    size_type count(K&& key) const {
        return locate(key) == NONE ? 0 : 1;
    }

    size_type erase(const key_type& key) { return eraseAt(locate(key)); }
    template <class K, std::enable_if_t<LOOKUP_KEY<K>, int> = 0>
    size_type erase(K&& key) {
        return eraseAt(locate(key));
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    // Keeps the order of the remaining entries. Each call moves the tail and, with more than
    // INDEX_FROM entries left, rebuilds the whole index, so erasing a range at once is cheaper
    // than erasing its entries one by one.
    iterator erase(iterator first, iterator last) {
        if (first == last)
            return first;
        // Erasing b from a, b, c, d makes this 1: b is rebuilt from c and c from d, then resize
        // drops the last entry, leaving a, c, d.
        const auto removed = std::distance(first, last);
        const auto offset = std::distance(begin(), first);
        // The keys are const, so entries cannot be move-assigned: rebuild each
        // one in place from the entry `removed` further on, then drop the tail.
        for (auto it = first; std::next(it, removed) != end(); ++it) {
            it->~value_type();
            new (&*it) value_type{std::move(*std::next(it, removed))};
        }
        Container::resize(size() - size_type(removed));
        // The entries behind the gap have new positions, so the old slots would point to the wrong
        // keys.
        reindex();
        return begin() + offset;
    }

    std::pair<iterator, bool> insert(value_type&& value) {
        // The pair's key is const and gets copied; only the value is moved.
        return emplace(value.first, std::move(value.second));
    }
    std::pair<iterator, bool> insert(const value_type& value) {
        if (const std::size_t at = locate(value.first); at != NONE)
            return {begin() + difference_type(at), false};
        Container::push_back(value);
        noteAdded();
        return {std::prev(end()), true};
    }
    template <std::input_iterator It>
    void insert(It first, It last) {
        // Goes through the single insert, so for a repeated key the entry already present stays.
        for (; first != last; ++first)
            insert(*first);
    }

    void clear() noexcept {
        Container::clear();
        // Slots left behind would send locate to positions past the end of the empty vector.
        _slots.clear();
    }
    void swap(IndexedOrderedMap& other) noexcept {
        Container::swap(other);
        // The index belongs to its own entries and has to move together with them.
        _slots.swap(other._slots);
    }

    // Comparison is that of the vectors, so order matters: the same keys and values added in
    // another order make an unequal map.
    friend bool operator==(const IndexedOrderedMap& a, const IndexedOrderedMap& b) {
        return a.entries() == b.entries();
    }
    friend auto operator<=>(const IndexedOrderedMap& a, const IndexedOrderedMap& b) {
        return a.entries() <=> b.entries();
    }
    friend bool operator<(const IndexedOrderedMap& a, const IndexedOrderedMap& b) {
        return a.entries() < b.entries();
    }

private:
    static constexpr std::size_t NONE = std::size_t(-1);
    // Below this many keys a walk is as quick as a hash and needs no index.
    static constexpr std::size_t INDEX_FROM = 12;

    const Container& entries() const { return *this; }
    value_type& entry(std::size_t i) { return Container::operator[](i); }
    const value_type& entry(std::size_t i) const { return Container::operator[](i); }

    static std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

    // Returns the position of the key, or NONE. An empty _slots means that no index is kept and
    // the entries are walked in order.
    std::size_t locate(std::string_view key) const {
        if (_slots.empty()) {
            for (std::size_t i = 0; i < size(); ++i)
                if (std::string_view(entry(i).first) == key)
                    return i;
            return NONE;
        }
        // The table size is a power of two, so the mask replaces a division: 32 slots give the
        // mask 31.
        const std::size_t mask = _slots.size() - 1;
        // Probes slot after slot, wrapping at the end, until the key or an empty slot turns up.
        // The loop has no other exit, so it relies on the table never being full.
        for (std::size_t slot = hashOf(key) & mask;; slot = (slot + 1) & mask) {
            const std::size_t at = _slots[slot];
            if (at == 0)
                return NONE;
            // Different keys can share a probe run, so the key itself is compared, not just its
            // slot.
            if (std::string_view(entry(at - 1).first) == key)
                return at - 1;
        }
    }

    iterator positionOf(std::size_t at) { return at == NONE ? end() : begin() + difference_type(at); }
    const_iterator positionOf(std::size_t at) const {
        return at == NONE ? end() : begin() + difference_type(at);
    }
    // Turns the NONE of a failed lookup into an exception, before it could be used as an index.
    value_type& entryAt(std::size_t at) {
        if (at == NONE)
            throw std::out_of_range("key not found");
        return entry(at);
    }
    const value_type& entryAt(std::size_t at) const {
        if (at == NONE)
            throw std::out_of_range("key not found");
        return entry(at);
    }

    size_type eraseAt(std::size_t at) {
        if (at == NONE)
            return 0;
        erase(begin() + difference_type(at));
        return 1;
    }

    // Slots hold position + 1 (0 is empty); the table stays at most half full.
    void addSlot(std::size_t at) {
        // Needs a non-empty table with a free slot. If slot 5 is taken, the entry goes to 6, where
        // locate will also look next.
        const std::size_t mask = _slots.size() - 1;
        std::size_t slot = hashOf(entry(at).first) & mask;
        while (_slots[slot] != 0)
            slot = (slot + 1) & mask;
        _slots[slot] = at + 1;
    }
    // Call it right after appending exactly one entry. The 16th entry still fits a table of 32
    // slots, since 16 * 2 = 32; the 17th needs 34, so reindex builds one of 64. Doubling keeps the
    // average cost of an addition constant. Without an index it ends in reindex too, which returns
    // early until there are enough entries.
    void noteAdded() {
        if (!_slots.empty() && size() * 2 <= _slots.size())
            addSlot(size() - 1);
        else
            reindex();
    }
    // Rebuilds the index from the entries alone, so it is right after any change to them. With 12
    // entries or fewer the index is dropped, and locate goes back to walking.
    void reindex() {
        _slots.clear();
        if (size() <= INDEX_FROM)
            return;
        // The 13th entry brings the first table: 13 * 2 = 26 fits into 32. Starting at 32 and
        // doubling keeps the size a power of two, which the masks depend on.
        std::size_t capacity = 32;
        while (capacity < size() * 2)
            capacity *= 2;
        _slots.assign(capacity, 0);
        // Earlier entries take the earlier slots of a probe run, so with a
        // repeated key the first one is found, as a walk would find it.
        for (std::size_t i = 0; i < size(); ++i)
            addSlot(i);
    }

    // Either empty or consistent with the entries: each entry has one slot, and no slot names a
    // position that is gone.
    std::vector<std::size_t> _slots;
};

using OrderedJson = nlohmann::basic_json<IndexedOrderedMap>;

}  // namespace tevro
