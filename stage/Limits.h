#pragma once
#include <cstddef>
#include <cstdint>

// What a hostile or broken server can make the watch hold, draw or walk through, all in one place.
// Each bound sits well above what the game sends and well below what the 48 MiB memory budget and
// the smallest stack the client runs on can take. The README lists them.
namespace stage::limits {

// Nesting of a decoded JSON reply (objects and lists together). No game reply nests deeper than 6;
// a deeper reply is refused like a body that is not JSON, so nothing that walks server data
// recursively (copies, comparisons, dumps) can run out of stack.
inline constexpr int kReplyDepth = 64;
// The smallest stack the client runs on (a thread of a small device); the tests run the reply road
// on one of this size.
inline constexpr std::size_t kSmallestStack = 512u << 10;
// The body of a JSON reply, in bytes.
inline constexpr std::size_t kReplyBytes = 2u << 20;
// The memory a reply's values take once decoded, estimated from its text before decoding: a dense
// reply takes twenty times its size (2 MiB of "{}," decode to 44 MiB), so the size alone bounds
// nothing.
inline constexpr std::size_t kReplyDecodedBytes = 10u << 20;
// The body of any transfer that sets no limit of its own.
inline constexpr std::size_t kTransferBytes = 32u << 20;
// A downloaded picture file, in bytes.
inline constexpr std::size_t kPictureBytes = 4u << 20;

// Pixel size of a picture, read from its header before it is decoded: a small file can hold a
// picture of gigabytes. Shipped files and downloaded ones have bounds of their own. A picture costs
// eight bytes a pixel once shown (the decoded copy and the renderer's), and a screen may show
// several downloaded ones at once (the home five): five at the bound take 10 MiB.
inline constexpr int kPictureSide = 2048;
inline constexpr std::int64_t kPicturePixels = 4 << 20;        // shipped files: 2048 x 2048
inline constexpr std::int64_t kRemotePicturePixels = 1 << 18;  // downloads: 512 x 512
// Decoded pictures the renderer keeps for reuse once no node shows them, in bytes.
inline constexpr std::size_t kTextureCacheBytes = 8u << 20;
// What the renderer keeps and how long it looks, so that a screen of many pictures, each drawn at a
// steady size, tint or angle, stays within the memory budget and a frame within its time.
// Kept copies of pictures (scaled, put together from pieces, turned, tinted, mirrored), in bytes:
// some 15 full frames' worth.
inline constexpr std::size_t kKeptCopyBytes = 7u << 20;
// Copies one picture keeps of each kind; at the bound the one drawn longest ago goes. A nine-slice
// picture asks for up to five scaled pieces per size it is drawn at.
inline constexpr std::size_t kScaledCopiesPerPicture = 24;
inline constexpr std::size_t kTurnedCopiesPerPicture = 24;
// Frames a kept copy stays without being drawn (a second at 60 frames a second).
inline constexpr std::uint64_t kKeptCopyIdleFrames = 60;
// The largest side of a copy put together from pieces or turned, in pixels.
inline constexpr int kKeptCopySide = 2048;
// Pieces of one picture put together into one copy (a nine-slice has nine).
inline constexpr int kPiecesPerCopy = 16;
// Pictures of at most this many pixels, drawn at their own size, are searched for an opaque core.
inline constexpr long long kCoreSearchPixels = 512LL * 512;
// Looks at each pixel the search for an opaque core may take, and the edges it may peel or cut,
// before it gives up: a picture speckled with clear pixels would be scanned again for each.
inline constexpr long long kCoreLooksPerPixel = 8;
inline constexpr int kCoreSearchSteps = 512;
// Drawing only what changed: the changed parts of a frame are kept as at most this many
// rectangles (closest ones merged), a frame is drawn whole when they cover more than this share of
// it (in percent: past it, each draw cut into parts costs more than the pixels it spares), and when
// matching one frame's draws against the last's needs more than this many insertions and removals.
inline constexpr std::size_t kChangedRects = 8;
// Opaque rectangles of at least this many pixels leave out what lies under them in earlier draws; a
// draw is cut into at most about this many pieces around them.
inline constexpr long long kCoverPixels = 1024;
inline constexpr std::size_t kUncoveredPieces = 48;
inline constexpr long long kWholeRedrawPercent = 50;
inline constexpr int kDrawEditsMatched = 128;
// Picture files refused once (not pictures, past the bounds) and not read again while unchanged.
inline constexpr std::size_t kRefusedFilesRemembered = 256;
// Pictures of texts shown last, kept to be shown again without shaping and rendering them anew: a
// few screens' worth of labels.
inline constexpr std::size_t kTextPicturesKept = 256;
inline constexpr std::size_t kTextPicturesBytes = 1u << 20;
// The sizes of as many texts measured last are kept, of texts up to this many bytes.
inline constexpr std::size_t kMeasuredTextBytes = 256;
// The downloaded pictures kept on disk ("remote/" under the writable path), in bytes; the least
// recently used files go first.
inline constexpr std::uint64_t kPictureCacheBytes = 32u << 20;

// A rendered text: its bytes, its pixel size either way and its area. Past these only the text's
// start is drawn, the lines from the top that fit (and the first such text is logged).
inline constexpr std::size_t kTextBytes = 64u << 10;
inline constexpr int kTextSide = 4096;
inline constexpr std::int64_t kTextPixels = 1 << 20;

// Names a screen looks at when a reply asks many pictures of one node (a furnishing slot), walking
// back from the last: each costs a file lookup.
inline constexpr std::size_t kPictureNamesLookedAt = 32;

// Lines a toast shows; longer lines are cut with an ellipsis at the width its column can show.
inline constexpr std::size_t kToastLines = 3;

// The log form of one reply, in characters; the rest is cut.
inline constexpr std::size_t kLoggedReplyChars = 64u << 10;

}  // namespace stage::limits
