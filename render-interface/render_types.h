/*
 * Supplies the plain data that crosses between the renderer and a back end. A caller
 * default-constructs a record, changes the fields it needs and passes it to a create or recording
 * call. Arrays travel as a pointer with a count and objects as plain pointers; the records own
 * neither, so both must outlive at least the call. The resource classes are only declared here,
 * because the interface header that defines them includes this one.
 */
#pragma once

// The vocabulary of the render interface: enumerations with their fixed numbers, bit
// sets, and the description records callers fill. Enumerations start at 1 for their first
// real member; 0 means unknown or unset unless a member says otherwise.

#include "render-interface/render_format.h"

#include <cstdint>
#include <string>

// Declared outside the namespace on purpose: inside rhi it would be a new type, unrelated to SDL's
// own, and SDL's pointers would not convert to it.
struct SDL_Window;
// The native window types, named as their system headers name them, so that this header needs
// neither of them.
#ifdef _WIN32
struct HWND__;
#else
// Xlib's Display is a typedef of this struct, so a Display pointer fits without a cast.
struct _XDisplay;
#endif

namespace rhi {

// Pointers to incomplete types are enough for the records below. Including render_interface.h here
// would make the two headers include each other.
struct RenderBuffer;
struct RenderTexture;
struct RenderTextureView;
struct RenderSampler;
struct RenderShader;
struct RenderPipelineLayout;
struct RenderPipeline;
struct RenderDescriptorSet;
struct RenderAccelerationStructure;

// Translate these rather than cast them: the first three agree with Direct3D 12, but GPU_UPLOAD is
// 4 here and 5 there.
enum class RenderHeapType : uint32_t { UNKNOWN = 0, DEFAULT = 1, UPLOAD = 2, READBACK = 3, GPU_UPLOAD = 4 };
// DIRECT is 1 here and 0 in Direct3D 12, where 1 means a bundle, so a cast would ask for the wrong
// kind of list.
enum class RenderCommandListType : uint32_t { UNKNOWN = 0, DIRECT = 1, COMPUTE = 2, COPY = 3 };
enum class RenderShaderFormat : uint32_t { UNKNOWN = 0, DXIL = 1, SPIRV = 2 };
enum class RenderTextureDimension : uint32_t { UNKNOWN = 0, TEXTURE_1D = 1, TEXTURE_2D = 2, TEXTURE_3D = 3 };
enum class RenderTextureArrangement : uint32_t { UNKNOWN = 0, ROW_MAJOR = 1 };
// Cube is a kind of view and not of texture: the texture under it is two-dimensional, with its
// faces as array layers.
enum class RenderTextureViewDimension : uint32_t {
    UNKNOWN = 0,
    TEXTURE_1D = 1,
    TEXTURE_2D = 2,
    TEXTURE_3D = 3,
    TEXTURE_CUBE = 4
};
// IDENTITY is zero, so a zeroed mapping leaves the components in place. The numbers are not
// hardware encodings: componentSource turns R, which is 3, into 0, and ZERO, which is 1, into 4.
enum class RenderSwizzle : uint8_t { IDENTITY = 0, ZERO = 1, ONE = 2, R = 3, G = 4, B = 5, A = 6 };
enum class RenderFilter : uint32_t { UNKNOWN = 0, NEAREST = 1, LINEAR = 2 };
enum class RenderMipmapMode : uint32_t { UNKNOWN = 0, NEAREST = 1, LINEAR = 2 };
// The values equal Direct3D 12's. On Vulkan, MIRROR_ONCE corresponds to mirror-clamp-to-edge,
// which is an optional feature; see mirrorClampToEdge in the device capabilities.
enum class RenderTextureAddressMode : uint32_t {
    UNKNOWN = 0,
    WRAP = 1,
    MIRROR = 2,
    CLAMP = 3,
    BORDER = 4,
    MIRROR_ONCE = 5
};
enum class RenderBorderColor : uint32_t { UNKNOWN = 0, TRANSPARENT_BLACK = 1, OPAQUE_BLACK = 2, OPAQUE_WHITE = 3 };
// Same numbers as Direct3D 12, and one more than Vulkan's, which start at zero: LESS is 2 here and
// 1 there.
enum class RenderComparisonFunction : uint32_t {
    UNKNOWN = 0,
    NEVER = 1,
    LESS = 2,
    EQUAL = 3,
    LESS_EQUAL = 4,
    GREATER = 5,
    NOT_EQUAL = 6,
    GREATER_EQUAL = 7,
    ALWAYS = 8
};
// The clamping pair stops at the ends of the range and the wrapping pair goes round: with an 8-bit
// stencil, incrementing 255 gives 255 or 0.
enum class RenderStencilOp : uint32_t {
    UNKNOWN = 0,
    KEEP = 1,
    ZERO = 2,
    REPLACE = 3,
    INCREMENT_AND_CLAMP = 4,
    DECREMENT_AND_CLAMP = 5,
    INVERT = 6,
    INCREMENT_AND_WRAP = 7,
    DECREMENT_AND_WRAP = 8
};
// Agrees with Direct3D 12 up to SRC_ALPHA_SAT and then parts from it: BLEND_FACTOR is 12 here and
// 14 there. A cast would look right for common blends and fail for the later ones.
enum class RenderBlend : uint32_t {
    UNKNOWN = 0,
    ZERO = 1,
    ONE = 2,
    SRC_COLOR = 3,
    INV_SRC_COLOR = 4,
    SRC_ALPHA = 5,
    INV_SRC_ALPHA = 6,
    DEST_ALPHA = 7,
    INV_DEST_ALPHA = 8,
    DEST_COLOR = 9,
    INV_DEST_COLOR = 10,
    SRC_ALPHA_SAT = 11,
    BLEND_FACTOR = 12,
    INV_BLEND_FACTOR = 13,
    SRC1_COLOR = 14,
    INV_SRC1_COLOR = 15,
    SRC1_ALPHA = 16,
    INV_SRC1_ALPHA = 17
};
// MIN and MAX ignore the blend factors and compare the source and destination values as they are.
enum class RenderBlendOperation : uint32_t { UNKNOWN = 0, ADD = 1, SUBTRACT = 2, REV_SUBTRACT = 3, MIN = 4, MAX = 5 };
// Follows Direct3D 12's order but one higher, as CLEAR is 0 there; Vulkan orders its operations
// differently, so it needs a table.
enum class RenderLogicOperation : uint32_t {
    UNKNOWN = 0,
    CLEAR = 1,
    SET = 2,
    COPY = 3,
    COPY_INVERTED = 4,
    NOOP = 5,
    INVERT = 6,
    AND = 7,
    NAND = 8,
    OR = 9,
    NOR = 10,
    XOR = 11,
    EQUIV = 12,
    AND_REVERSE = 13,
    AND_INVERTED = 14,
    OR_REVERSE = 15,
    OR_INVERTED = 16
};
// The same six vertices make two triangles as a list but four as a strip or a fan.
enum class RenderPrimitiveTopology : uint32_t {
    UNKNOWN = 0,
    POINT_LIST = 1,
    LINE_LIST = 2,
    LINE_STRIP = 3,
    TRIANGLE_LIST = 4,
    TRIANGLE_STRIP = 5,
    TRIANGLE_FAN = 6
};
enum class RenderCullMode : uint32_t { UNKNOWN = 0, NONE = 1, FRONT = 2, BACK = 3 };
enum class RenderFrontFace : uint32_t { UNKNOWN = 0, CLOCKWISE = 1, COUNTER_CLOCKWISE = 2 };
enum class RenderInputSlotClassification : uint32_t { UNKNOWN = 0, PER_VERTEX_DATA = 1, PER_INSTANCE_DATA = 2 };
// The type says what a descriptor must be filled with: the formatted kinds read their element
// format from a formatted view, the structured kinds their stride from a structured view.
enum class RenderDescriptorRangeType : uint32_t {
    UNKNOWN = 0,
    CONSTANT_BUFFER = 1,
    FORMATTED_BUFFER = 2,
    READ_WRITE_FORMATTED_BUFFER = 3,
    TEXTURE = 4,
    READ_WRITE_TEXTURE = 5,
    SAMPLER = 6,
    STRUCTURED_BUFFER = 7,
    READ_WRITE_STRUCTURED_BUFFER = 8,
    BYTE_ADDRESS_BUFFER = 9,
    READ_WRITE_BYTE_ADDRESS_BUFFER = 10,
    ACCELERATION_STRUCTURE = 11
};
enum class RenderRootDescriptorType : uint32_t {
    UNKNOWN = 0,
    CONSTANT_BUFFER = 1,
    SHADER_RESOURCE = 2,
    UNORDERED_ACCESS = 3
};
enum class RenderShaderVisibility : uint32_t { UNKNOWN = 0, ALL = 1, VERTEX = 2, GEOMETRY = 3, PIXEL = 4 };
enum class RenderTextureLayout : uint32_t {
    UNKNOWN = 0,
    GENERAL = 1,
    SHADER_READ = 2,
    COLOR_WRITE = 3,
    DEPTH_WRITE = 4,
    DEPTH_READ = 5,
    COPY_SOURCE = 6,
    COPY_DEST = 7,
    RESOLVE_SOURCE = 8,
    RESOLVE_DEST = 9,
    PRESENT = 10
};
// The exception to the numbering rule above: zero is MIN, a working mode, so a zeroed value does
// not mean unset.
enum class RenderResolveMode : uint32_t { MIN = 0, MAX = 1, AVERAGE = 2 };
enum class RenderTextureCopyType : uint32_t { UNKNOWN = 0, SUBRESOURCE = 1, PLACED_FOOTPRINT = 2 };
enum class RenderAccelerationStructureType : uint32_t { UNKNOWN = 0, TOP_LEVEL = 1, BOTTOM_LEVEL = 2 };

using RenderBufferFlags = uint32_t;
namespace RenderBufferFlag {
// Single bits, to be joined with a bitwise or: a buffer used for both vertices and indices has 0x1
// | 0x2, which is 0x3.
inline constexpr uint32_t NONE = 0x0;
inline constexpr uint32_t VERTEX = 0x1;
inline constexpr uint32_t INDEX = 0x2;
inline constexpr uint32_t STORAGE = 0x4;
inline constexpr uint32_t CONSTANT = 0x8;
inline constexpr uint32_t FORMATTED = 0x10;
inline constexpr uint32_t ACCELERATION_STRUCTURE = 0x20;
inline constexpr uint32_t ACCELERATION_STRUCTURE_INPUT = 0x40;
inline constexpr uint32_t ACCELERATION_STRUCTURE_SCRATCH = 0x80;
inline constexpr uint32_t SHADER_BINDING_TABLE = 0x100;
inline constexpr uint32_t UNORDERED_ACCESS = 0x200;
}  // namespace RenderBufferFlag

using RenderTextureFlags = uint32_t;
namespace RenderTextureFlag {
inline constexpr uint32_t NONE = 0x0;
inline constexpr uint32_t RENDER_TARGET = 0x1;
inline constexpr uint32_t DEPTH_TARGET = 0x2;
inline constexpr uint32_t STORAGE = 0x4;
inline constexpr uint32_t UNORDERED_ACCESS = 0x8;
// Has to be chosen when the texture is created, because Vulkan allows cube views only of images
// made compatible with them.
inline constexpr uint32_t CUBE = 0x10;
}  // namespace RenderTextureFlag

using RenderBarrierStages = uint32_t;
namespace RenderBarrierStage {
inline constexpr uint32_t NONE = 0x0;
inline constexpr uint32_t GRAPHICS = 0x1;
inline constexpr uint32_t COMPUTE = 0x2;
inline constexpr uint32_t COPY = 0x4;
}  // namespace RenderBarrierStage

using RenderShaderStageFlags = uint32_t;
namespace RenderShaderStageFlag {
inline constexpr uint32_t NONE = 0x0;
inline constexpr uint32_t VERTEX = 0x1;
inline constexpr uint32_t GEOMETRY = 0x2;
inline constexpr uint32_t PIXEL = 0x4;
inline constexpr uint32_t COMPUTE = 0x8;
inline constexpr uint32_t RAYGEN = 0x10;
inline constexpr uint32_t ANY_HIT = 0x20;
inline constexpr uint32_t CLOSEST_HIT = 0x40;
inline constexpr uint32_t MISS = 0x80;
// Not the next bit after MISS: 0x100 has no name here, so code that walks the stages by shifting
// must not assume an unbroken run.
inline constexpr uint32_t CALLABLE = 0x200;
}  // namespace RenderShaderStageFlag

using RenderBufferAccessBits = uint32_t;
namespace RenderBufferAccess {
inline constexpr uint32_t READ = 0x1;
inline constexpr uint32_t WRITE = 0x2;
}  // namespace RenderBufferAccess

// Sample counts as a bit set whose bit values are the counts themselves.
using RenderSampleCounts = uint32_t;

// The zero size and the unknown heap type are placeholders, so a caller has to set at least these
// two.
struct RenderBufferDesc {
    uint64_t size = 0;
    RenderHeapType heapType = RenderHeapType::UNKNOWN;
    RenderBufferFlags flags = RenderBufferFlag::NONE;
    bool committed = false;
};

// Runs from begin up to but not including end, so equal values describe an empty range.
struct RenderRange {
    uint64_t begin = 0;
    uint64_t end = 0;
};

// A borrowed pointer plus an offset. The default, with a null ref, refers to no buffer.
struct RenderBufferReference {
    const RenderBuffer* ref = nullptr;
    uint64_t offset = 0;
};

// firstElement counts elements, not bytes: with a stride of 16, a firstElement of 4 starts at byte
// 64.
struct RenderBufferStructuredView {
    uint32_t structureByteStride = 0;
    uint32_t firstElement = 0;
};

struct RenderSampleLocation {
    int8_t x = 0;
    int8_t y = 0;
};

struct RenderMultisampling {
    uint32_t sampleCount = 1;
    // A fixed array with no count of its own, so sampleCount must not go past 16 when custom
    // locations are enabled.
    RenderSampleLocation sampleLocations[16] = {};
    bool sampleLocationsEnabled = false;
};

// The color and the depth-stencil pair share storage, and nothing but format tells which is meant;
// writing color[0] overwrites depth. A plain declaration leaves the union uninitialized, whereas
// empty braces zero the color.
struct RenderClearValue {
    RenderFormat format = RenderFormat::UNKNOWN;
    union {
        float color[4];
        struct {
            float depth;
            uint8_t stencil;
        } depthStencil;
    };
};

struct RenderTextureDesc {
    RenderTextureDimension dimension = RenderTextureDimension::UNKNOWN;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    // The default is the top level alone. A full chain for a 256 by 256 texture has 9 levels, from
    // 256 down to 1.
    uint32_t mipLevels = 1;
    uint32_t arraySize = 1;
    RenderMultisampling multisampling;
    RenderFormat format = RenderFormat::UNKNOWN;
    RenderTextureArrangement textureArrangement = RenderTextureArrangement::UNKNOWN;
    // Borrowed, and null when no clear value is given. Direct3D 12 accepts one only for textures
    // that are render or depth targets.
    const RenderClearValue* optimizedClearValue = nullptr;
    RenderTextureFlags flags = RenderTextureFlag::NONE;
    bool committed = false;
};

// The field is the component the shader sees and its value is where that component comes from. The
// default mapping encodes through encodeComponentMapping as 0 | 1 << 3 | 2 << 6 | 3 << 9 | 1 <<
// 12, which is 0x1688.
struct RenderComponentMapping {
    RenderSwizzle r = RenderSwizzle::IDENTITY;
    RenderSwizzle g = RenderSwizzle::IDENTITY;
    RenderSwizzle b = RenderSwizzle::IDENTITY;
    RenderSwizzle a = RenderSwizzle::IDENTITY;
};

struct RenderTextureViewDesc {
    RenderFormat format = RenderFormat::UNKNOWN;
    RenderTextureViewDimension dimension = RenderTextureViewDimension::UNKNOWN;
    // A count starting at mipSlice, not a last level. coveredSubresources bounds such a count:
    // with 10 levels in the texture, starting at 8 and asking for 4 yields 2, and starting at 10
    // yields 0.
    uint32_t mipLevels = 1;
    uint32_t mipSlice = 0;
    // The default of one layer does not do for a cube view, which needs six layers per cube.
    uint32_t arraySize = 1;
    uint32_t arrayIndex = 0;
    RenderComponentMapping componentMapping;
};

struct RenderSamplerDesc {
    RenderFilter minFilter = RenderFilter::LINEAR;
    RenderFilter magFilter = RenderFilter::LINEAR;
    RenderMipmapMode mipmapMode = RenderMipmapMode::LINEAR;
    RenderTextureAddressMode addressU = RenderTextureAddressMode::WRAP;
    RenderTextureAddressMode addressV = RenderTextureAddressMode::WRAP;
    RenderTextureAddressMode addressW = RenderTextureAddressMode::WRAP;
    float mipLODBias = 0.0f;
    // Has no effect by itself; anisotropyEnabled, off by default, turns it on. comparisonFunc and
    // comparisonEnabled work as the same kind of pair.
    uint32_t maxAnisotropy = 16;
    bool anisotropyEnabled = false;
    RenderComparisonFunction comparisonFunc = RenderComparisonFunction::LESS_EQUAL;
    bool comparisonEnabled = false;
    RenderBorderColor borderColor = RenderBorderColor::OPAQUE_BLACK;
    float minLOD = 0.0f;
    // Far above any real mip chain, since a 32-bit side length allows at most 32 levels, so the
    // default imposes no upper limit.
    float maxLOD = 1000.0f;
    RenderShaderVisibility shaderVisibility = RenderShaderVisibility::ALL;
};

struct RenderDescriptorRange {
    RenderDescriptorRangeType type = RenderDescriptorRangeType::UNKNOWN;
    uint32_t count = 0;
    uint32_t binding = 0;
    // Points to an array of sampler pointers that become part of the layout. When it is null,
    // samplers are supplied later through setSampler.
    const RenderSampler* const* immutableSampler = nullptr;
};

// Used both to create a set and, inside RenderPipelineLayoutDesc, to declare it. The two
// descriptions must list the same ranges, or the set does not fit the layout it is bound with.
struct RenderDescriptorSetDesc {
    const RenderDescriptorRange* descriptorRanges = nullptr;
    uint32_t descriptorRangesCount = 0;
    // Applies to the last entry of descriptorRanges, so an unbounded range has to be placed at the
    // end; boundlessRangeSize gives the size for a particular set.
    bool lastRangeIsBoundless = false;
    uint32_t boundlessRangeSize = 0;
};

// Serves two ways of addressing constants: Direct3D 12 finds them by register and space, Vulkan by
// offset, size and stages. Vulkan wants offset and size to be multiples of 4.
struct RenderPushConstantRange {
    uint32_t binding = 0;
    uint32_t set = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
    RenderShaderStageFlags stageFlags = RenderShaderStageFlag::NONE;
};

struct RenderRootDescriptorDesc {
    uint32_t shaderRegister = 0;
    uint32_t registerSpace = 0;
    RenderRootDescriptorType type = RenderRootDescriptorType::UNKNOWN;
};

struct RenderPipelineLayoutDesc {
    const RenderPushConstantRange* pushConstantRanges = nullptr;
    uint32_t pushConstantRangesCount = 0;
    const RenderDescriptorSetDesc* descriptorSetDescs = nullptr;
    uint32_t descriptorSetDescsCount = 0;
    const RenderRootDescriptorDesc* rootDescriptorDescs = nullptr;
    uint32_t rootDescriptorDescsCount = 0;
    bool isLocal = false;
    // Direct3D 12 refuses a pipeline with vertex input elements if its root signature does not
    // allow an input layout, so set this for layouts used with such pipelines.
    bool allowInputLayout = false;
};

struct RenderInputSlot {
    uint32_t index = 0;
    uint32_t stride = 0;
    RenderInputSlotClassification classification = RenderInputSlotClassification::PER_VERTEX_DATA;
};

// Names the input twice, because Direct3D 12 matches shader inputs by semantic name and index
// while Vulkan matches them by location. Fill both if the pipeline is to work on either back end.
struct RenderInputElement {
    const char* semanticName = nullptr;
    uint32_t semanticIndex = 0;
    uint32_t location = 0;
    RenderFormat format = RenderFormat::UNKNOWN;
    uint32_t slotIndex = 0;
    // Counted from the start of the vertex. After an R32G32B32_FLOAT position at 0, which
    // formatElementSize gives as 12 bytes, a tightly packed next element sits at 12.
    uint32_t alignedByteOffset = 0;
};

// The defaults compute source times one plus destination times zero, so enabling blending without
// changing the factors still just writes the source.
struct RenderBlendDesc {
    bool blendEnabled = false;
    RenderBlend srcBlend = RenderBlend::ONE;
    RenderBlend dstBlend = RenderBlend::ZERO;
    RenderBlendOperation blendOp = RenderBlendOperation::ADD;
    RenderBlend srcBlendAlpha = RenderBlend::ONE;
    RenderBlend dstBlendAlpha = RenderBlend::ZERO;
    RenderBlendOperation blendOpAlpha = RenderBlendOperation::ADD;
    // One bit per channel, red lowest: 0xF writes all four and 0x7 leaves the destination's alpha
    // untouched.
    uint8_t renderTargetWriteMask = 0xF;
};

// As it stands the test passes and keeps the stored value, so a face left at its defaults has no
// effect even with stencil enabled.
struct RenderStencilFaceDesc {
    RenderStencilOp passOp = RenderStencilOp::KEEP;
    RenderStencilOp failOp = RenderStencilOp::KEEP;
    RenderStencilOp depthFailOp = RenderStencilOp::KEEP;
    RenderComparisonFunction compareFunction = RenderComparisonFunction::ALWAYS;
};

// The value is 32 raw bits. A float constant has to be passed as its bit pattern, not converted to
// an integer.
struct RenderSpecConstant {
    uint32_t index = 0;
    uint32_t value = 0;
};

// Sizes both per-target arrays in the pipeline description, so renderTargetCount must not exceed
// it. Eight is also Direct3D 12's limit.
inline constexpr uint32_t RenderMaxRenderTargets = 8;

struct RenderGraphicsPipelineDesc {
    const RenderPipelineLayout* pipelineLayout = nullptr;
    const RenderShader* vertexShader = nullptr;
    const RenderShader* geometryShader = nullptr;
    const RenderShader* pixelShader = nullptr;
    // Consulted only when depthEnabled is set, and depth testing is off by default. Writing depth
    // needs depthWriteEnabled as well.
    RenderComparisonFunction depthFunction = RenderComparisonFunction::LESS;
    bool depthClipEnabled = true;
    int32_t depthBias = 0;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    bool dynamicDepthBiasEnabled = false;
    bool depthEnabled = false;
    bool depthWriteEnabled = false;
    bool stencilEnabled = false;
    uint32_t stencilReadMask = 0xFF;
    uint32_t stencilWriteMask = 0xFF;
    uint32_t stencilReference = 0;
    RenderStencilFaceDesc stencilFrontFace;
    RenderStencilFaceDesc stencilBackFace;
    RenderMultisampling multisampling;
    bool alphaToCoverageEnabled = false;
    RenderPrimitiveTopology primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    RenderCullMode cullMode = RenderCullMode::NONE;
    RenderFrontFace frontFace = RenderFrontFace::CLOCKWISE;
    // The empty braces set each entry to zero, which is UNKNOWN. renderTargetCount, not the first
    // UNKNOWN entry, says how many targets there are.
    RenderFormat renderTargetFormat[RenderMaxRenderTargets] = {};
    RenderBlendDesc renderTargetBlend[RenderMaxRenderTargets] = {};
    uint32_t renderTargetCount = 0;
    bool logicOpEnabled = false;
    RenderLogicOperation logicOp = RenderLogicOperation::NOOP;
    RenderFormat depthTargetFormat = RenderFormat::UNKNOWN;
    const RenderInputSlot* inputSlots = nullptr;
    uint32_t inputSlotsCount = 0;
    const RenderInputElement* inputElements = nullptr;
    uint32_t inputElementsCount = 0;
    const RenderSpecConstant* specConstants = nullptr;
    uint32_t specConstantsCount = 0;
};

struct RenderComputePipelineDesc {
    const RenderPipelineLayout* pipelineLayout = nullptr;
    const RenderShader* computeShader = nullptr;
    const RenderSpecConstant* specConstants = nullptr;
    uint32_t specConstantsCount = 0;
    // Threads in one group, not the number of groups; the latter is given to dispatch.
    uint32_t threadGroupSizeX = 1;
    uint32_t threadGroupSizeY = 1;
    uint32_t threadGroupSizeZ = 1;
};

// One count covers both color arrays, so when views are given there must be one for each
// attachment, in the same order.
struct RenderFramebufferDesc {
    const RenderTexture* const* colorAttachments = nullptr;
    const RenderTextureView* const* colorAttachmentViews = nullptr;
    uint32_t colorAttachmentsCount = 0;
    const RenderTexture* depthAttachment = nullptr;
    const RenderTextureView* depthAttachmentView = nullptr;
    bool depthAttachmentReadOnly = false;
};

struct RenderPoolDesc {
    RenderHeapType heapType = RenderHeapType::UNKNOWN;
    uint32_t minBlockCount = 0;
    uint32_t maxBlockCount = 0;
    bool useLinearAlgorithm = false;
    bool allowOnlyBuffers = false;
};

// The window a swap chain presents to: the SDL window the program created with Vulkan support,
// whose drawable size is the Vulkan swap chain's client area, and the native window under it,
// which a back end that presents without SDL draws into: on Windows the window handle, on X11
// the display connection and the window's id. The native fields stay empty when the window
// system is another one.
struct RenderWindow {
    SDL_Window* window = nullptr;
#ifdef _WIN32
    // This is the type HWND stands for in the Windows headers under strict typing, so a window
    // handle can be assigned without a cast.
    HWND__* handle = nullptr;
#else
    _XDisplay* display = nullptr;
    // Xlib's window ids are unsigned long, and zero is its value for no window.
    unsigned long handle = 0;
#endif
};

struct RenderSwapChainDesc {
    RenderWindow window;
    RenderFormat format = RenderFormat::UNKNOWN;
    // Zero is not a workable number of textures, so the caller has to choose one, along with the
    // format.
    uint32_t textureCount = 0;
    uint32_t usePresentWait = 0;
    uint32_t maxFrameLatency = 0;
};

struct RenderBufferBarrier {
    RenderBuffer* buffer = nullptr;
    RenderBufferAccessBits access = RenderBufferAccess::READ;
};

// Gives only the layout to move to. The pointer is not const, unlike in the copy calls, so a back
// end can note the new layout on the texture.
struct RenderTextureBarrier {
    RenderTexture* texture = nullptr;
    RenderTextureLayout layout = RenderTextureLayout::UNKNOWN;
};

// Holds a corner and a size, whereas RenderRect holds edges: a viewport at x 10 with width 100
// matches a rectangle from left 10 to right 110.
struct RenderViewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};

struct RenderRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The right, bottom and back edges lie just outside the box. A box for a two-dimensional texture
// therefore needs front 0 and back 1; with back left at 0 it is empty.
struct RenderBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t front = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t back = 0;
};

struct RenderColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

struct RenderIndexBufferView {
    RenderBufferReference buffer;
    uint32_t size = 0;
    // Must match the data in the buffer: for 16-bit indices set R16_UINT, or two neighboring
    // indices are read as one.
    RenderFormat format = RenderFormat::R32_UINT;
};

struct RenderVertexBufferView {
    RenderBufferReference buffer;
    uint32_t size = 0;
};

// type decides which half counts: texture with subresource, or buffer with placedFootprint. Both
// halves exist side by side and not as a union, so the unused one just keeps its defaults. The two
// functions below set the type and its matching pointer together.
struct RenderTextureCopyLocation {
    const RenderTexture* texture = nullptr;
    const RenderBuffer* buffer = nullptr;
    RenderTextureCopyType type = RenderTextureCopyType::UNKNOWN;
    struct {
        uint32_t mipLevel = 0;
        uint32_t arrayIndex = 0;
    } subresource;
    struct {
        RenderFormat format = RenderFormat::UNKNOWN;
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t depth = 1;
        // Kept apart from width because rows in the buffer may be longer than the part being
        // copied, as when they are padded for alignment.
        uint32_t rowWidth = 0;
        uint64_t offset = 0;
    } placedFootprint;

    static RenderTextureCopyLocation Subresource(const RenderTexture* texture, uint32_t mipLevel = 0,
                                                 uint32_t arrayIndex = 0) {
        RenderTextureCopyLocation location;
        location.texture = texture;
        location.type = RenderTextureCopyType::SUBRESOURCE;
        location.subresource.mipLevel = mipLevel;
        location.subresource.arrayIndex = arrayIndex;
        return location;
    }

    static RenderTextureCopyLocation PlacedFootprint(const RenderBuffer* buffer, RenderFormat format, uint32_t width,
                                                     uint32_t height, uint32_t depth, uint32_t rowWidth,
                                                     uint64_t offset = 0) {
        RenderTextureCopyLocation location;
        location.buffer = buffer;
        location.type = RenderTextureCopyType::PLACED_FOOTPRINT;
        // Fills the struct by position. Four neighboring fields are of type uint32_t, so
        // reordering them would still compile and quietly swap values such as width and height.
        location.placedFootprint = {format, width, height, depth, rowWidth, offset};
        return location;
    }
};

struct RenderPipelineProgram {
    uint32_t index = 0;
};

// Ray-tracing records. The renderer builds no acceleration structures and no ray-tracing
// pipelines; these carry what the interface's slots take.
struct RenderAccelerationStructureDesc {
    RenderAccelerationStructureType type = RenderAccelerationStructureType::UNKNOWN;
    RenderBufferReference buffer;
    uint64_t size = 0;
};

struct RenderBottomLevelASMesh {
    RenderBufferReference indexBuffer;
    RenderBufferReference vertexBuffer;
    RenderFormat indexFormat = RenderFormat::UNKNOWN;
    RenderFormat vertexFormat = RenderFormat::UNKNOWN;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    uint32_t vertexStride = 0;
    bool isOpaque = true;
};

struct RenderTopLevelASInstance {
    // A buffer and not a RenderAccelerationStructure: it is the one that holds the built
    // bottom-level structure.
    const RenderBuffer* bottomLevelAS = nullptr;
    uint32_t instanceID = 0;
    // Combined bitwise with the mask of each ray, and the instance is skipped when the result is
    // zero. With 0xFF, a ray with any mask bit set can hit it.
    uint32_t instanceMask = 0xFF;
    uint32_t instanceContributionToHitGroupIndex = 0;
    bool cullDisable = false;
    // Three rows of four, with the translation in the last column. The default is all zeros and
    // not the identity, so set at least [0][0], [1][1] and [2][2] to 1 for an unmoved instance.
    float transform[3][4] = {};
};

struct RenderBottomLevelASBuildInfo {
    uint32_t meshCount = 0;
    uint32_t primitiveCount = 0;
    bool preferFastBuild = false;
    bool preferFastTrace = false;
    uint64_t scratchSize = 0;
    uint64_t accelerationStructureSize = 0;
    // A string used as a byte container. It may hold zero bytes, so take its length from size()
    // and do not treat it as text.
    std::string buildData;
};

struct RenderTopLevelASBuildInfo {
    uint32_t instanceCount = 0;
    bool preferFastBuild = false;
    bool preferFastTrace = false;
    uint64_t scratchSize = 0;
    uint64_t accelerationStructureSize = 0;
    // Raw bytes too, meant for the instances buffer; buildData is separate and goes with the build
    // itself.
    std::string instancesBufferData;
    std::string buildData;
};

struct RenderRaytracingPipelineLibrarySymbol {
    const char* importName = nullptr;
    uint32_t type = 0;  // 1 RAYGEN, 2 MISS, 3 CLOSEST_HIT, 4 ANY_HIT, 5 INTERSECTION, 6 CALLABLE
    const char* exportName = nullptr;
    const RenderSpecConstant* specConstants = nullptr;
    uint32_t specConstantsCount = 0;
};

struct RenderRaytracingPipelineLibrary {
    const RenderShader* shader = nullptr;
    const RenderRaytracingPipelineLibrarySymbol* symbols = nullptr;
    uint32_t symbolsCount = 0;
};

// Refers to shaders by name, with null for a stage the group does not have. Groups for triangles
// need no intersection shader, as the hardware test is built in.
struct RenderRaytracingPipelineHitGroup {
    const char* hitGroupName = nullptr;
    const char* closestHitName = nullptr;
    const char* anyHitName = nullptr;
    const char* intersectionName = nullptr;
};

struct RenderRaytracingPipelineDesc {
    const RenderRaytracingPipelineLibrary* libraries = nullptr;
    uint32_t librariesCount = 0;
    const RenderRaytracingPipelineHitGroup* hitGroups = nullptr;
    uint32_t hitGroupsCount = 0;
    const RenderPipelineLayout* globalPipelineLayout = nullptr;
    uint32_t maxPayloadSize = 0;
    uint32_t maxAttributeSize = 0;
    // One level allows rays from the ray generation shader only; a hit shader that traces further
    // rays needs a larger value.
    uint32_t maxRecursionDepth = 1;
    bool stateUpdateEnabled = false;
};

struct RenderShaderBindingGroup {
    const RenderPipelineProgram* programs = nullptr;
    uint32_t programsCount = 0;
};

struct RenderShaderBindingGroups {
    RenderShaderBindingGroup rayGen;
    RenderShaderBindingGroup miss;
    RenderShaderBindingGroup hitGroup;
    RenderShaderBindingGroup callable;
};

// Record i of a group starts at offset + i * stride: with offset 64 and stride 32, record 2 is at
// 128.
struct RenderShaderBindingGroupInfo {
    uint64_t offset = 0;
    uint64_t stride = 0;
    uint64_t size = 0;
    uint32_t startIndex = 0;
};

struct RenderShaderBindingGroupsInfo {
    RenderShaderBindingGroupInfo rayGen;
    RenderShaderBindingGroupInfo miss;
    RenderShaderBindingGroupInfo hitGroup;
    RenderShaderBindingGroupInfo callable;
};

// Keep the two parts together: the offsets in groups describe positions in tableBufferData and
// mean nothing for another table's bytes.
struct RenderShaderBindingTableInfo {
    RenderShaderBindingGroupsInfo groups;
    std::string tableBufferData;
};

}  // namespace rhi
