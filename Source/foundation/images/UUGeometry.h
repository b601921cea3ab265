// Integer geometry in 16-bit signed coordinates, vertical first: points (UUPointBase),
// sizes and offsets (UUDeltaBase) and half-open boxes (UUBoxBase, the bottom and right
// edges outside), over a traits class that fixes the coordinate type, the raw layouts and
// how they are streamed. UUDefaultGeometryTraits is the only traits class.
#pragma once

#include <cstdint>

class UUReader;
class UUWriter;

struct UUDefaultGeometryTraits {
    using Coordinate = int16_t;

    struct RawPoint {
        Coordinate v;
        Coordinate h;
    };
    struct RawBox {
        Coordinate top;
        Coordinate left;
        Coordinate bottom;
        Coordinate right;
    };

    // A point is streamed as one 32-bit value, v in the low and h in the high 16 bits,
    // swapped as a whole when the stream's order is not the machine's; a box as two
    // points, top-left then bottom-right.
    static bool Read(UUReader& reader, RawPoint* points, uint32_t count);
    static bool Read(UUReader& reader, RawBox* boxes, uint32_t count);
    static bool Write(UUWriter& writer, const RawPoint* points, uint32_t count);
    static bool Write(UUWriter& writer, const RawBox* boxes, uint32_t count);

    // The integer length of (dv, dh): its square root or one more.
    static int32_t GetDistance(Coordinate dv, Coordinate dh);
    // Scales (dv, dh) to the length; a zero vector stays zero.
    static void SetDistance(Coordinate* dv, Coordinate* dh, int32_t length);
};

// Coordinates are added and subtracted in 16 bits and wrap around.
template <class Coordinate> constexpr Coordinate UUGeometrySum(int32_t a, int32_t b) {
    return Coordinate(uint16_t(uint32_t(a) + uint32_t(b)));
}
template <class Coordinate> constexpr Coordinate UUGeometryDifference(int32_t a, int32_t b) {
    return Coordinate(uint16_t(uint32_t(a) - uint32_t(b)));
}

// A size or an offset: the vertical extent v (height), then the horizontal h (width).
template <class Traits = UUDefaultGeometryTraits> struct UUDeltaBase : Traits::RawPoint {
    using Coordinate = typename Traits::Coordinate;

    constexpr UUDeltaBase() : Traits::RawPoint{0, 0} {}
    constexpr UUDeltaBase(Coordinate dv, Coordinate dh) : Traits::RawPoint{dv, dh} {}

    constexpr bool operator==(const UUDeltaBase& o) const {
        return this->v == o.v && this->h == o.h;
    }
    constexpr bool operator!=(const UUDeltaBase& o) const { return !(*this == o); }
    constexpr UUDeltaBase operator+(const UUDeltaBase& o) const {
        return {UUGeometrySum<Coordinate>(this->v, o.v), UUGeometrySum<Coordinate>(this->h, o.h)};
    }
    constexpr UUDeltaBase operator-(const UUDeltaBase& o) const {
        return {UUGeometryDifference<Coordinate>(this->v, o.v),
                UUGeometryDifference<Coordinate>(this->h, o.h)};
    }
};

// A point: v (vertical), then h (horizontal).
template <class Traits = UUDefaultGeometryTraits> struct UUPointBase : Traits::RawPoint {
    using Coordinate = typename Traits::Coordinate;
    using Delta = UUDeltaBase<Traits>;

    constexpr UUPointBase() : Traits::RawPoint{0, 0} {}
    constexpr UUPointBase(Coordinate pv, Coordinate ph) : Traits::RawPoint{pv, ph} {}

    constexpr bool operator==(const UUPointBase& o) const {
        return this->v == o.v && this->h == o.h;
    }
    constexpr bool operator!=(const UUPointBase& o) const { return !(*this == o); }
    constexpr UUPointBase operator+(const Delta& d) const {
        return {UUGeometrySum<Coordinate>(this->v, d.v), UUGeometrySum<Coordinate>(this->h, d.h)};
    }
    constexpr UUPointBase operator-(const Delta& d) const {
        return {UUGeometryDifference<Coordinate>(this->v, d.v),
                UUGeometryDifference<Coordinate>(this->h, d.h)};
    }
    // The offset that leads from o to this point.
    constexpr Delta operator-(const UUPointBase& o) const {
        return {UUGeometryDifference<Coordinate>(this->v, o.v),
                UUGeometryDifference<Coordinate>(this->h, o.h)};
    }
};

// A box: top, left, bottom, right; it covers top <= v < bottom and left <= h < right.
template <class Traits = UUDefaultGeometryTraits> struct UUBoxBase : Traits::RawBox {
    using Coordinate = typename Traits::Coordinate;
    using Point = UUPointBase<Traits>;
    using Delta = UUDeltaBase<Traits>;

    constexpr UUBoxBase() : Traits::RawBox{0, 0, 0, 0} {}
    constexpr UUBoxBase(Coordinate t, Coordinate l, Coordinate b, Coordinate r)
        : Traits::RawBox{t, l, b, r} {}
    constexpr UUBoxBase(const Point& topLeft, const Delta& size)
        : UUBoxBase(topLeft.v, topLeft.h, UUGeometrySum<Coordinate>(topLeft.v, size.v),
                    UUGeometrySum<Coordinate>(topLeft.h, size.h)) {}

    constexpr Coordinate GetWidth() const {
        return UUGeometryDifference<Coordinate>(this->right, this->left);
    }
    constexpr Coordinate GetHeight() const {
        return UUGeometryDifference<Coordinate>(this->bottom, this->top);
    }
    constexpr Delta GetSize() const { return {GetHeight(), GetWidth()}; }
    constexpr Point GetTopLeft() const { return {this->top, this->left}; }
    constexpr Point GetBottomRight() const { return {this->bottom, this->right}; }

    constexpr bool Contains(const Point& p) const {
        return this->top <= p.v && p.v < this->bottom && this->left <= p.h && p.h < this->right;
    }
    // Whether the box covers any point.
    constexpr bool HasArea() const { return this->left < this->right && this->top < this->bottom; }
    // Empty as Extend sees it: a zero width or height.
    constexpr bool IsEmpty() const {
        return this->left == this->right || this->top == this->bottom;
    }

    constexpr bool operator==(const UUBoxBase& o) const {
        return this->top == o.top && this->left == o.left && this->bottom == o.bottom &&
               this->right == o.right;
    }
    constexpr bool operator!=(const UUBoxBase& o) const { return !(*this == o); }

    UUBoxBase& Offset(const Delta& d) {
        this->top = UUGeometrySum<Coordinate>(this->top, d.v);
        this->bottom = UUGeometrySum<Coordinate>(this->bottom, d.v);
        this->left = UUGeometrySum<Coordinate>(this->left, d.h);
        this->right = UUGeometrySum<Coordinate>(this->right, d.h);
        return *this;
    }

    // The intersection; all zeros when the boxes are apart, while a box of no area that
    // the two share along an edge keeps its coordinates.
    UUBoxBase& Clip(const UUBoxBase& o) {
        this->left = Larger(this->left, o.left);
        this->top = Larger(this->top, o.top);
        this->right = Smaller(this->right, o.right);
        this->bottom = Smaller(this->bottom, o.bottom);
        if (this->left > this->right || this->top > this->bottom)
            *this = UUBoxBase();
        return *this;
    }

    // The union; an empty box (zero width or height) takes no part.
    UUBoxBase& Extend(const UUBoxBase& o) {
        if (IsEmpty()) {
            *this = o;
        } else if (!o.IsEmpty()) {
            this->left = Smaller(this->left, o.left);
            this->top = Smaller(this->top, o.top);
            this->right = Larger(this->right, o.right);
            this->bottom = Larger(this->bottom, o.bottom);
        }
        return *this;
    }

private:
    static constexpr Coordinate Larger(Coordinate a, Coordinate b) { return a > b ? a : b; }
    static constexpr Coordinate Smaller(Coordinate a, Coordinate b) { return a < b ? a : b; }
};

static_assert(sizeof(UUPointBase<>) == 4, "a point is one 32-bit value");
static_assert(sizeof(UUDeltaBase<>) == 4, "a delta is one 32-bit value");
static_assert(sizeof(UUBoxBase<>) == 8, "a box is one 64-bit value");
