#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace quillmere {

// An image in memory: 8-bit red, green, blue and one unused byte per pixel, rows top to bottom
// with no padding between them.
struct Bitmap {
    static constexpr int bytesPerPixel = 4;

    // An allocator whose elements made without a value stay as memory left them, so that pixels about
    // to be overwritten are not written twice.
    template <typename T>
    struct UninitialisedAllocator : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = UninitialisedAllocator<U>;
        };
        UninitialisedAllocator() = default;
        template <typename U>
        UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
        {
        }
        template <typename U>
        void construct(U* place) noexcept
        {
            ::new (static_cast<void*>(place)) U;
        }
        template <typename U, typename... Arguments>
        void construct(U* place, Arguments&&... arguments)
        {
            ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
        }
    };
    using Pixels = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

    // A black image of that size.
    Bitmap(int width, int height);

    // An image of that size whose bytes are undefined: only for writers that set every byte,
    // the unused ones included, before anyone reads it.
    static Bitmap uninitialised(int width, int height);

    int width = 0;
    int height = 0;
    Pixels pixels;

    std::uint8_t* pixel(int x, int y) { return pixels.data() + offset(x, y); }
    const std::uint8_t* pixel(int x, int y) const { return pixels.data() + offset(x, y); }

private:
    struct Uninitialised {};
    Bitmap(int width, int height, Uninitialised);

    std::size_t offset(int x, int y) const
    {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x))
            * bytesPerPixel;
    }
};

} // namespace quillmere
