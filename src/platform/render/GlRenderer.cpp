/*
 * Draws a frame with OpenGL 3.3: 3D views made of instanced meshes, a sky, the sun's shadow map
 * and effect quads, then a 2D layer of pictures, discs and text. Create compiles the shaders and
 * makes the shared buffers; a frame then starts with BeginFrame, which stores the window size that
 * DrawOverlay needs. DrawView uploads a view's instances in one block, and the shadow and mesh
 * passes walk that block in the order it was written. The 2D calls only gather triangles, which
 * FlushOverlay uploads and draws in runs that share a texture. Meshes, pictures, font atlases and
 * shader variants are cached in Impl on first use. BeginOffscreen redirects drawing into a
 * framebuffer, which ReadPixels can read and EndOffscreen copies to the window.
 */
#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/GlShaders.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/TexturePictures.h"

namespace platform {

// The vertex arrays go to GL byte for byte, with sizeof as the stride, so padding or a new field
// must fail here rather than garble the attributes.
static_assert(sizeof(MeshVertex) == 20, "mesh vertices are uploaded as they are");
// 64 bytes are four groups of four floats, which the draw loops hand to attributes 3 to 6 in steps
// of 16 bytes.
static_assert(sizeof(MeshInstance) == 64, "instances are uploaded as they are");
static_assert(sizeof(EffectVertex) == 24, "effect vertices are uploaded as they are");

namespace {

// Positions are in window pixels, already multiplied by the interface scale; the colour is read by
// GL as four bytes, each mapped to 0..1.
struct OverlayVertex {
  float x, y, u, v;
  uint32_t color;
};
static_assert(sizeof(OverlayVertex) == 20);

// Returns 0 on failure, a value GL never uses for a real shader. The caller owns the shader, and
// error may be null when the reason is not wanted.
GLuint Compile(GLenum kind, const char* source, std::string* error) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // GL cuts the message to fit and ends it with a zero byte, so a longer log is shortened, not
    // overrun.
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof(log), nullptr, log);
    if (error)
      *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               " shader does not compile: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Compiles both stages and joins them into a program owned by the caller, or returns 0 with the
// reason in error. The stage that failed has already released itself, so only its partner needs
// deleting here.
GLuint Link(const char* vs, const char* fs, std::string* error) {
  const GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it: GL frees it when the program goes, so from here on
  // the program is the one thing to look after.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof(log), nullptr, log);
    if (error) *error = std::string("shaders do not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// A program and its uniforms by name, looked up once.
struct Program {
  // Not released by this struct, which has no destructor, so a Program can be moved into the
  // variant map; Impl's destructor deletes it.
  GLuint id = 0;
  std::unordered_map<std::string, GLint> uniforms;
  // A name the shader does not have is cached as -1, and GL ignores writes to location -1. That
  // lets callers set the same uniforms on each mesh variant even where the compiler dropped some.
  // Locations belong to one link, so id must not change once a lookup was made.
  GLint operator[](const char* name) {
    auto it = uniforms.find(name);
    if (it == uniforms.end()) it = uniforms.emplace(name, glGetUniformLocation(id, name)).first;
    return it->second;
  }
};

void SetVec3(GLint at, const Vec3& v) {
  glUniform3f(at, v.x, v.y, v.z);
}
void SetRgb(GLint at, const Color& c) {
  glUniform3f(at, c.r, c.g, c.b);
}

// The GL side of one Mesh. The counts are kept here so that drawing does not have to go back to
// the mesh.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  GLsizei vertexCount = 0;
  // Weak on purpose: the cache must not keep a mesh alive, and an expired pointer is what tells
  // ForgetUnusedMeshes to free the buffers.
  std::weak_ptr<const Mesh> source;
};

// The size and border are in pixels of the painted picture; Picture divides one by the other to
// find how much of the texture the border covers.
struct GpuPicture {
  GLuint texture = 0;
  int width = 1, height = 1;
  int border = 0;
};

// Where a picture is drawn from: its texture, the part of it, and its unstretched edges.
struct Brush {
  GLuint texture;
  // The part of the texture used, in texture coordinates, where 0..1 is the whole picture.
  float u0, v0, u1, v1;
  // In picture pixels; 0 means the picture stretches as one piece.
  int border;
  int width, height;
};

// Light counts the mesh shader is compiled for; a view uses the smallest that holds its lights.
constexpr int kDirectionalVariants[] = {0, 1, 2, 4};
// Both lists must rise, since Slots takes the first entry that fits. Their last entries, 4 and 8,
// also fix the arrays in DrawView: 12 floats are 4 lights of 3, and 24 are 8 of 3. Raise them
// together.
constexpr int kPointVariants[] = {0, 2, 4, 8};

// Three directional lights give 4, five point lights give 8. A wish beyond the largest entry gets
// the largest, so nine point lights also give 8 and the caller has to stop copying there.
template <size_t N>
int Slots(const int (&variants)[N], size_t wanted) {
  for (int v : variants)
    if (static_cast<size_t>(v) >= wanted) return v;
  return variants[N - 1];
}

// Into -1..1 from the box [lo, hi] of a view space.
Mat4 Ortho(const Vec3& lo, const Vec3& hi) {
  // With lo.x = -10 and hi.x = 30 the scale is 0.05 and the offset -0.5, so -10 lands on -1 and 30
  // on 1. Only these six entries are written, so the rest must come from Mat4's default as an
  // identity matrix. A box with no extent along an axis would divide by zero.
  Mat4 m;
  m.At(0, 0) = 2 / (hi.x - lo.x);
  m.At(1, 1) = 2 / (hi.y - lo.y);
  m.At(2, 2) = 2 / (hi.z - lo.z);
  m.At(0, 3) = -(hi.x + lo.x) / (hi.x - lo.x);
  m.At(1, 3) = -(hi.y + lo.y) / (hi.y - lo.y);
  m.At(2, 3) = -(hi.z + lo.z) / (hi.z - lo.z);
  return m;
}

// Kept in metres and divided by the map's depth range before use, so the slack stays the same in
// the world however deep the map reaches.
constexpr float kShadowSlackMetres = 0.06f;

// How far the shadows reach in front of the eye: further the narrower the view, so that the
// scope's view of a far target is shadowed too, within what one map can hold.
float ShadowReach(const ViewDrawList& v) {
  // A half-angle tangent of 0.577 (a 60 degree view) reaches about 121, a scope's 0.1 would reach
  // 700 and is held to 500, and a very wide 2.0 gives 35, raised to 60. The inner max keeps a zero
  // tangent from dividing by zero.
  return std::clamp(70.0f / std::max(v.tanHalfFovY, 1e-3f), 60.0f, 500.0f);
}

// The sun's view that holds what `v` sees out to ShadowReach, from far enough back that
// whatever stands between the sun and that part of the world casts into it. Moves in whole
// shadow-map pixels as the view turns, so shadow edges do not crawl.
Mat4 FitSunToView(const ViewDrawList& v, const Vec3& sunTravels, int mapSize, float* depthRange) {
  // The up vector must not be parallel to the viewing direction, so a sun that is almost straight
  // overhead uses Forward instead.
  const Quat sun = Quat::LookRotation(
      sunTravels, std::fabs(sunTravels.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
  // Placed at the world's origin, not at the eye, so that the snapping below works on a grid that
  // does not travel with the camera.
  const Mat4 view = Mat4::View(Vec3::Zero(), sun);
  // Starts inside out, so the first corner replaces all six limits.
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  // Visits the eight corners of the visible volume, four at the near plane and four at the shadow
  // reach or the far plane, whichever is closer. At distance d the view is d * tanHalfFovY high to
  // each side of its middle, and wider by the aspect.
  for (float d : {v.nearClip, std::min(ShadowReach(v), v.farClip)})
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) {
        const Vec3 corner = v.eye + v.forward * d + v.right * (sx * d * v.tanHalfFovY * v.aspect) +
                            v.up * (sy * d * v.tanHalfFovY);
        const Vec3 p = view.TransformPoint(corner);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
  // Square, snapped to whole map pixels.
  const float side = std::max(hi.x - lo.x, hi.y - lo.y);
  // The width of one map pixel in world units: a side of 204.8 on a 2048 map gives 0.1.
  const float texel = side / static_cast<float>(mapSize);
  // With a texel of 0.1, a lower edge at 12.37 moves to 12.3, so small camera moves either leave
  // the box alone or shift it by a whole pixel.
  lo.x = std::floor(lo.x / texel) * texel;
  lo.y = std::floor(lo.y / texel) * texel;
  hi.x = lo.x + side;
  hi.y = lo.y + side;
  lo.z -= 300;  // casters up to this far toward the sun
  *depthRange = hi.z - lo.z;
  // The rightmost matrix acts first: world to sun view, then sun view to the -1..1 box.
  return Ortho(lo, hi) * view;
}

}  // namespace

// Everything the renderer keeps between calls. It holds GL names, so it must be made, used and
// destroyed while the same GL context is current.
struct GlRenderer::Impl {
  // Keyed by directional and point light slots. A map's entries do not move when others are added,
  // so the pointers MeshProgram returns stay good.
  std::map<std::pair<int, int>, Program> meshVariants;
  Program sky, effect, overlay, shadow;
  GLuint shadowFbo = 0, shadowMap = 0;
  // Side of the shadow map in use, 0 until one was set up; a different value asked for by the
  // quality settings rebuilds the map.
  int shadowMapSize = 0;
  // Has no attributes. A core profile context refuses to draw without a vertex array bound, even
  // when the shader reads no vertex data.
  GLuint emptyVao = 0;
  GLuint instanceVbo = 0;
  // In bytes, as are effectCapacity and overlayCapacity; quadCapacity counts quads. They only
  // grow, by at least doubling, so a slowly rising load does not enlarge the buffers each frame.
  size_t instanceCapacity = 0;
  GLuint effectVao = 0, effectVbo = 0, quadEbo = 0;
  size_t effectCapacity = 0;
  size_t quadCapacity = 0;
  GLuint overlayVao = 0, overlayVbo = 0;
  size_t overlayCapacity = 0;
  GLuint whiteTexture = 0;
  // Keyed by mesh id. References into it survive later insertions, which lets Upload return one.
  std::unordered_map<uint64_t, GpuMesh> meshes;
  // Keyed by name and size together, as PictureTexture builds it.
  std::unordered_map<std::string, GpuPicture> pictures;
  // Keyed by atlas id; entries stay until the renderer is destroyed.
  std::unordered_map<uint64_t, GLuint> atlases;
  GLuint fbo = 0, fboColor = 0, fboDepth = 0;
  int fboWidth = 0, fboHeight = 0;
  // Set between a successful BeginOffscreen and EndOffscreen; it also tells ReadPixels which
  // buffer to read.
  bool inOffscreen = false;
  int width = 1, height = 1;
  int64_t frame = 0;
  Stats stats;
  // Shared by the GL error, shadow map and mesh shader messages, which each stop logging once it
  // reaches 10, so a fault that repeats every frame cannot flood the log.
  int errorsTold = 0;
  std::vector<OverlayVertex> overlayVertices;
  // A run of overlay vertices that use the same texture and so go out in one draw call; first and
  // count are in vertices, not bytes.
  struct Segment {
    GLuint texture;
    GLint first;
    GLsizei count;
  };
  std::vector<Segment> segments;

  ~Impl();
  // The mesh shader for this many directional and point lights (compiled on first use).
  Program* MeshProgram(int directional, int point, std::string* error);
  void CheckErrors(const char* where);
  GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
  void ForgetUnusedMeshes();
  void EnsureQuadIndices(size_t quads);
  void DrawSky(const ViewDrawList& view);
  // Draws the view's solid things into the sun's shadow map; the matrix it drew with, or false
  // when there is no map (low quality, no sun).
  bool DrawShadowMap(const ViewDrawList& view, Mat4* sunMatrix, float* depthRange);
  void DrawEffects(const ViewDrawList& view);
  GLuint PictureTexture(const Texture& texture, GpuPicture** out);
  GLuint AtlasTexture(const Font::Atlas& atlas);
  // 2D building.
  void Emit(GLuint texture, const OverlayVertex* v, size_t n);
  void Rect(GLuint texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
            float v1, uint32_t color);
  void Picture(const Brush& b, const ScreenRect& r, uint32_t color, float fill, FillMethod method);
  void Disc(float cx, float cy, float inner, float outer, uint32_t color);
  void Text(const Draw2D::Command& c, float scale);
  void FlushOverlay();
};

// Also runs when Create gives up halfway. The names not yet made are still 0 then, and GL's delete
// calls pass over 0.
GlRenderer::Impl::~Impl() {
  for (auto& [id, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [name, p] : pictures) glDeleteTextures(1, &p.texture);
  for (auto& [id, t] : atlases) glDeleteTextures(1, &t);
  for (auto& [counts, p] : meshVariants) glDeleteProgram(p.id);
  for (GLuint p : {sky.id, effect.id, overlay.id, shadow.id})
    if (p) glDeleteProgram(p);
  if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
  if (shadowMap) glDeleteTextures(1, &shadowMap);
  GLuint vaos[] = {emptyVao, effectVao, overlayVao};
  glDeleteVertexArrays(3, vaos);
  GLuint buffers[] = {instanceVbo, effectVbo, quadEbo, overlayVbo};
  glDeleteBuffers(4, buffers);
  glDeleteTextures(1, &whiteTexture);
  if (fbo) glDeleteFramebuffers(1, &fbo);
  GLuint rbs[] = {fboColor, fboDepth};
  glDeleteRenderbuffers(2, rbs);
}

// The returned pointer belongs to the cache. A variant that does not link gives null and is not
// stored, so the next request for it compiles again.
Program* GlRenderer::Impl::MeshProgram(int directional, int point, std::string* error) {
  auto it = meshVariants.find({directional, point});
  if (it != meshVariants.end()) return &it->second;
  // GLSL wants the version line before anything else, so it is written here, ahead of the counts,
  // and kMeshFragment must not bring its own. For two directional and no point lights the text
  // starts with the version, then the defines 2 and 0.
  const std::string fragment = "#version 330 core\n#define DIRECTIONAL_COUNT " +
                               std::to_string(directional) + "\n#define POINT_COUNT " +
                               std::to_string(point) + "\n" + glsl::kMeshFragment;
  Program p;
  p.id = Link(glsl::kMeshVertex, fragment.c_str(), error);
  if (!p.id) return nullptr;
  return &meshVariants.emplace(std::pair{directional, point}, std::move(p)).first->second;
}

// GL may hold several errors at once, so it is read until empty. That goes on after the log limit
// is reached, or old errors would be blamed on a later step.
void GlRenderer::Impl::CheckErrors(const char* where) {
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
    if (errorsTold < 10) {
      ++errorsTold;
      Log::Line("GL error " + std::to_string(e) + " after " + where);
    }
}

// Needs a current GL context. Returns null with the reason in error when the version is too low or
// a shader fails.
std::unique_ptr<GlRenderer> GlRenderer::Create(std::string* error) {
  // The version comes as major times ten plus minor, so 33 stands for 3.3.
  if (epoxy_gl_version() < 33) {
    if (error)
      *error = "OpenGL 3.3 is needed, the context offers " +
               std::to_string(epoxy_gl_version() / 10) + "." +
               std::to_string(epoxy_gl_version() % 10);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  std::string why;
  // The usual light set-ups are ready before the first frame; others compile when first seen.
  const bool meshOk = impl->MeshProgram(1, 0, &why) && impl->MeshProgram(2, 0, &why);
  // Each program is built only if the one before it worked. So why keeps the first failure, and a
  // nonzero shadow.id proves that the whole chain succeeded.
  if (meshOk) impl->sky.id = Link(glsl::kSkyVertex, glsl::kSkyFragment, &why);
  if (impl->sky.id) impl->effect.id = Link(glsl::kEffectVertex, glsl::kEffectFragment, &why);
  if (impl->effect.id) impl->overlay.id = Link(glsl::kOverlayVertex, glsl::kOverlayFragment, &why);
  if (impl->overlay.id) impl->shadow.id = Link(glsl::kShadowVertex, glsl::kShadowFragment, &why);
  if (!impl->shadow.id) {
    if (error) *error = why;
    return nullptr;
  }
  glGenVertexArrays(1, &impl->emptyVao);
  glGenBuffers(1, &impl->instanceVbo);

  glGenVertexArrays(1, &impl->effectVao);
  glGenBuffers(1, &impl->effectVbo);
  glGenBuffers(1, &impl->quadEbo);
  glBindVertexArray(impl->effectVao);
  // An attribute pointer remembers the array buffer bound when it is set, so the buffer has to be
  // bound before the calls below.
  glBindBuffer(GL_ARRAY_BUFFER, impl->effectVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                        reinterpret_cast<void*>(offsetof(EffectVertex, position)));
  glEnableVertexAttribArray(1);
  // The normalising flag turns each colour byte into 0..1, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(EffectVertex),
                        reinterpret_cast<void*>(offsetof(EffectVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                        reinterpret_cast<void*>(offsetof(EffectVertex, u)));
  // The index buffer binding is part of the vertex array, so this has to happen while effectVao is
  // still bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->quadEbo);

  glGenVertexArrays(1, &impl->overlayVao);
  glGenBuffers(1, &impl->overlayVbo);
  glBindVertexArray(impl->overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, impl->overlayVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                        reinterpret_cast<void*>(offsetof(OverlayVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertex),
                        reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
  glBindVertexArray(0);

  // One white pixel stands in where no picture is given, so plain rectangles and discs go through
  // the same shader and the same vertex list as pictures.
  const uint32_t white = 0xFFFFFFFFu;
  glGenTextures(1, &impl->whiteTexture);
  glBindTexture(GL_TEXTURE_2D, impl->whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
  // GL's default filter expects mipmaps, and without them the texture would count as incomplete;
  // nearest needs none.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // A sampler's texture unit is stored in the program, so setting it once here holds for every
  // overlay drawn later.
  glUseProgram(impl->overlay.id);
  glUniform1i(impl->overlay["uTexture"], 0);
  glUseProgram(0);
  impl->CheckErrors("setting up the renderer");
  // Read now, so that a font that cannot be read is told as the window opens.
  Font::Default().Load();
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

// glGetString gives null on failure, which would break the string constructor, so a question mark
// is shown instead.
std::string GlRenderer::Describe() const {
  auto text = [](GLenum what) {
    const GLubyte* s = glGetString(what);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return "OpenGL " + text(GL_VERSION) + " on " + text(GL_RENDERER);
}

// Refers to the live counters: they run from the last BeginFrame on, and the next BeginFrame sets
// them back to zero.
const GlRenderer::Stats& GlRenderer::frameStats() const {
  return impl_->stats;
}

// Blocks until the GPU has completed all commands given so far, which makes it useful for timing
// and costly in a normal frame.
void GlRenderer::Finish() {
  glFinish();
}

// Call once before a frame's drawing. It resets the counters and sets the viewport, and the size
// kept here is what DrawOverlay uses to place pixels.
void GlRenderer::BeginFrame(int width, int height) {
  Impl& g = *impl_;
  // A minimised window can report a size of zero; at least one pixel keeps the later screen
  // mapping from working with an empty area.
  g.width = std::max(1, width);
  g.height = std::max(1, height);
  g.stats = {};
  // Sweeps every 120th frame, about each two seconds at 60 frames per second, since walking the
  // whole cache each frame would gain little.
  if (++g.frame % 120 == 0) g.ForgetUnusedMeshes();
  glViewport(0, 0, g.width, g.height);
  // The scissor and the write masks also limit glClear, so anything left over from earlier drawing
  // would make the clears incomplete.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlRenderer::ClearScreen(const Color& c) {
  glClearColor(c.r, c.g, c.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Returns the GL copy of a mesh, making it on first sight. Later calls go by the id alone, so
// changed contents under the same id would not reach the GPU. A first upload rebinds the vertex
// array and array buffer, so callers bind their own afterwards.
GpuMesh& GlRenderer::Impl::Upload(const std::shared_ptr<const Mesh>& m) {
  auto [it, added] = meshes.try_emplace(m->id());
  GpuMesh& gm = it->second;
  if (!added) return gm;
  gm.source = m;
  gm.indexCount = static_cast<GLsizei>(m->indices().size());
  gm.vertexCount = static_cast<GLsizei>(m->vertices().size());
  glGenVertexArrays(1, &gm.vao);
  glGenBuffers(1, &gm.vbo);
  glGenBuffers(1, &gm.ebo);
  glBindVertexArray(gm.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->vertices().size() * sizeof(MeshVertex)),
               m->vertices().data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  glEnableVertexAttribArray(2);
  // Signed bytes, normalised, so each component of the normal arrives as -1..1.
  glVertexAttribPointer(2, 4, GL_BYTE, GL_TRUE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(m->indices().size() * sizeof(uint32_t)), m->indices().data(),
               GL_STATIC_DRAW);
  // Attributes 3 to 6 carry the instance and advance once per instance, not per vertex. Their
  // pointers are left unset because they depend on where a batch lies in the shared instance
  // buffer; the draw loops set them.
  for (GLuint a = 3; a <= 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return gm;
}

// Frees the buffers of meshes nobody else holds any more. It runs from BeginFrame, when no draw
// loop is holding a reference into the map.
void GlRenderer::Impl::ForgetUnusedMeshes() {
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      // erase returns the next entry, so only the other branch may advance the iterator.
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderer::Impl::DrawSky(const ViewDrawList& v) {
  // Where nothing was drawn the depth is still the cleared far plane, which the sky matches.
  glEnable(GL_DEPTH_TEST);
  // The depth buffer is cleared to 1, and the usual strict test would reject a sky lying at
  // exactly that depth.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky.id);
  SetVec3(sky["uForward"], v.forward);
  SetVec3(sky["uRight"], v.right);
  SetVec3(sky["uUp"], v.up);
  // Half the view's width and height at distance 1, which with the three axes is enough to rebuild
  // the viewing ray of a pixel.
  glUniform2f(sky["uTan"], v.tanHalfFovY * v.aspect, v.tanHalfFovY);
  SetRgb(sky["uSkyColor"], v.skyColor);
  SetRgb(sky["uFogColor"], v.fogColor);
  glUniform1f(sky["uFogDensity"], v.fogDensity);
  glUniform1f(sky["uGain"], v.skyGain);
  if (!v.directionalLights.empty()) {
    // The light's direction is the way it travels; negated, it points from the viewer to the sun.
    // The first directional light is taken as the sun, here and in the shadow pass.
    SetVec3(sky["uSunDirection"], -v.directionalLights[0].direction.Normalized());
    SetRgb(sky["uSunColor"], v.directionalLights[0].color);
  } else {
    // Without a light the colour is black, so the direction only has to be a valid unit vector.
    SetVec3(sky["uSunDirection"], Vec3::Up());
    SetRgb(sky["uSunColor"], {0, 0, 0, 1});
  }
  glBindVertexArray(emptyVao);
  // Three vertices with no buffers behind them: the vertex shader has to work out the positions by
  // itself.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  // Returns to the settings the mesh passes use; depth writes must be on again before the next
  // depth clear.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

// Expects the instance buffer to be filled already, with the opaque batches first. On success it
// restores the framebuffer and viewport but leaves the program, vertex array and depth state
// changed, so DrawView sets its own state afterwards. When it returns false early, neither output
// is written.
bool GlRenderer::Impl::DrawShadowMap(const ViewDrawList& v, Mat4* sunMatrix, float* depthRange) {
  const RenderQuality quality = CurrentRenderQuality();
  if (!quality.shadows || v.directionalLights.empty() || !v.sky) return false;
  const int size = std::clamp(quality.shadowMapSize, 256, 4096);
  // The target may be the window or the offscreen framebuffer, so both it and the viewport are
  // remembered to go back to.
  GLint previousFbo = 0, viewport[4] = {};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFbo);
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Storage is made again only when the wanted size changes; the GL names are kept.
  if (shadowMapSize != size) {
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    if (!shadowMap) glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of comparing a depth with the stored one instead of the
    // depth itself, which is what a shadow sampler in a shader needs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    // There is no colour attachment, and GL must be told so, or the framebuffer may count as
    // incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      if (errorsTold++ < 10) Log::Line("Renderer: the GL cannot draw a shadow map; no shadows");
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
      return false;
    }
    // Noted only after the check passed, so a failed set-up is not taken for a usable map the next
    // time.
    shadowMapSize = size;
  }
  *sunMatrix = FitSunToView(v, v.directionalLights[0].direction.Normalized(), size, depthRange);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, size, size);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  // The faces turned from the sun cast: the lit surface does not shadow itself.
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths a little away from the sun, more on faces steep to the light, where
  // one map pixel spans a larger change in depth.
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(shadow.id);
  glUniformMatrix4fv(shadow["uLightViewProjection"], 1, GL_FALSE, sunMatrix->m);
  // Byte position of the current batch in the instance buffer. Opaque batches were written first,
  // so it starts at 0.
  size_t offset = 0;
  for (const MeshBatch& b : v.opaque) {
    if (b.instances.empty() || !b.mesh) continue;
    // A shadow needs only the outline: casters draw their far versions.
    const std::shared_ptr<const Mesh>& caster = b.mesh->lowDetail() ? b.mesh->lowDetail() : b.mesh;
    GpuMesh& gm = Upload(caster);
    glBindVertexArray(gm.vao);
    // Bound again for each batch, because Upload may have left a mesh's vertex buffer bound and
    // the pointers below take whatever is bound.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // GL 3.3 has no draw call with a starting instance, so the pointers move instead. After 10
    // instances the offset is 640, and attribute 4 reads from byte 656.
    for (GLuint k = 0; k < 4; ++k)
      glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                            reinterpret_cast<void*>(offset + k * 16));
    glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instances.size()));
    ++stats.drawCalls;
    offset += b.instances.size() * sizeof(MeshInstance);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  return true;
}

// Draws one camera into the bound framebuffer and current viewport. The order matters: shadow map,
// opaque, ground, sky, see-through meshes, then effects, so whatever blends finds everything
// behind it already drawn.
void GlRenderer::DrawView(const ViewDrawList& v) {
  Impl& g = *impl_;
  if (v.clearColor) {
    const Color c = v.sky ? v.skyColor : v.fogColor;
    glClearColor(c.r, c.g, c.b, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // A view laid over an earlier one keeps its colours but starts with fresh depth, so the
    // earlier scene cannot hide it.
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  // Every instance of the view in one upload.
  size_t total = 0;
  for (const auto* list : {&v.opaque, &v.ground, &v.transparent})
    for (const MeshBatch& b : *list) total += b.instances.size();
  // With no instances the block below is skipped, and with it its own sky call, so an empty view
  // gets its sky here.
  if (total == 0 && v.clearColor && v.sky) g.DrawSky(v);
  if (total > 0) {
    const size_t bytes = total * sizeof(MeshInstance);
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    // Grows to the need or to double, whichever is more: with room for 6400 bytes and a need of
    // 7000 it becomes 12800.
    if (bytes > g.instanceCapacity) g.instanceCapacity = std::max(bytes, g.instanceCapacity * 2);
    // Passing null asks for fresh storage, so the driver need not wait for the GPU to finish with
    // the instances of the previous view.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceCapacity), nullptr,
                 GL_STREAM_DRAW);
    size_t offset = 0;
    // This order of lists is a contract: the shadow and mesh passes find their batches by adding
    // up sizes in the same order.
    for (const auto* list : {&v.opaque, &v.ground, &v.transparent})
      for (const MeshBatch& b : *list) {
        if (b.instances.empty()) continue;
        const size_t n = b.instances.size() * sizeof(MeshInstance);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(n),
                        b.instances.data());
        offset += n;
      }

    // Meshes wind their outward faces clockwise as seen (a +Z-forward view space).
    glFrontFace(GL_CW);
    Mat4 sunMatrix;
    float depthRange = 1;
    // Comes before the state below, since the shadow pass changes the culled side, the depth
    // settings and the program.
    const bool shadows = g.DrawShadowMap(v, &sunMatrix, &depthRange);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    const int nd = Slots(kDirectionalVariants, v.directionalLights.size());
    // Rounding the counts up to a few sizes keeps the number of compiled variants small; at most 4
    // by 4 can exist.
    const int np = Slots(kPointVariants, v.pointLights.size());
    std::string why;
    Program* program = g.MeshProgram(nd, np, &why);
    if (!program) {
      if (g.errorsTold++ < 10) Log::Line("Renderer: " + why);
      return;
    }
    Program& p = *program;
    glUseProgram(p.id);
    glUniformMatrix4fv(p["uViewProjection"], 1, GL_FALSE, v.viewProjection.m);
    glUniformMatrix4fv(p["uShadowMatrix"], 1, GL_FALSE, sunMatrix.m);
    glUniform1i(p["uShadows"], shadows ? 1 : 0);
    // A few centimetres of slack, so that a lit face does not shadow itself.
    glUniform1f(p["uShadowBias"], kShadowSlackMetres / std::max(depthRange, 1.0f));
    // The shadow map has unit 1 to itself, so binding pictures on unit 0 never displaces it.
    glUniform1i(p["uShadowMap"], 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? g.shadowMap : 0);
    // Later glBindTexture calls act on the active unit and expect it to be 0.
    glActiveTexture(GL_TEXTURE0);
    SetVec3(p["uEye"], v.eye);
    SetRgb(p["uAmbient"], v.ambient);
    SetRgb(p["uFogColor"], v.fogColor);
    glUniform1f(p["uFogDensity"], v.fogDensity);
    // Slots past the view's lights stay black.
    float dirs[12] = {}, dirColors[12] = {};
    // Lights past the fourth are left out, matching the largest variant. The memcpy below relies
    // on Vec3 being three floats in a row.
    for (size_t i = 0; i < v.directionalLights.size() && i < 4; ++i) {
      const ViewLight& l = v.directionalLights[i];
      const Vec3 d = l.direction.Normalized();
      std::memcpy(dirs + i * 3, &d, sizeof(float) * 3);
      dirColors[i * 3] = l.color.r;
      dirColors[i * 3 + 1] = l.color.g;
      dirColors[i * 3 + 2] = l.color.b;
    }
    // In a variant with no directional lights there is nothing to fill, and the same goes for the
    // point lights below.
    if (nd > 0) {
      glUniform3fv(p["uDirectionalDirection[0]"], nd, dirs);
      glUniform3fv(p["uDirectionalColor[0]"], nd, dirColors);
    }
    float pos[24] = {}, cols[24] = {}, rangeSpot[16] = {}, spotDir[24] = {};
    // Empty slots get a range of 1, not 0, so that a division by the range stays finite.
    for (size_t i = 0; i < 8; ++i) rangeSpot[i * 2] = 1;
    for (size_t i = 0; i < v.pointLights.size() && i < 8; ++i) {
      const ViewLight& l = v.pointLights[i];
      // Relative to the eye, so the numbers stay small and precise even far from the world's
      // origin.
      const Vec3 rel = l.position - v.eye;
      const Vec3 d = l.direction.Normalized();
      std::memcpy(pos + i * 3, &rel, sizeof(float) * 3);
      std::memcpy(spotDir + i * 3, &d, sizeof(float) * 3);
      cols[i * 3] = l.color.r;
      cols[i * 3 + 1] = l.color.g;
      cols[i * 3 + 2] = l.color.b;
      rangeSpot[i * 2] = l.range;
      rangeSpot[i * 2 + 1] = l.spotCos;
    }
    if (np > 0) {
      glUniform3fv(p["uPointPosition[0]"], np, pos);
      glUniform3fv(p["uPointColor[0]"], np, cols);
      glUniform2fv(p["uPointRangeSpot[0]"], np, rangeSpot);
      glUniform3fv(p["uPointDirection[0]"], np, spotDir);
    }

    // Shared by the three drawBatches calls and carried from one to the next, so they must run
    // once each, as opaque, ground, transparent, to match the upload.
    offset = 0;
    auto drawBatches = [&](const std::vector<MeshBatch>& list) {
      for (const MeshBatch& b : list) {
        if (b.instances.empty() || !b.mesh) continue;
        GpuMesh& gm = g.Upload(b.mesh);
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
        for (GLuint k = 0; k < 4; ++k)
          glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                reinterpret_cast<void*>(offset + k * 16));
        const auto count = static_cast<GLsizei>(b.instances.size());
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++g.stats.drawCalls;
        // Counts the mesh's vertices times its instances: 500 vertices drawn 20 times add 10000.
        g.stats.vertices += static_cast<int64_t>(gm.vertexCount) * count;
        offset += b.instances.size() * sizeof(MeshInstance);
      }
    };
    glUniform1i(p["uGround"], 0);
    drawBatches(v.opaque);
    glUniform1i(p["uGround"], 1);
    drawBatches(v.ground);
    glUniform1i(p["uGround"], 0);
    // After the solid meshes, so that the depth test drops sky pixels they cover, and before the
    // see-through ones, which have to blend over it.
    if (v.clearColor && v.sky) g.DrawSky(v);
    // DrawSky switched the program and turned culling off, so both are set again.
    glUseProgram(p.id);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through meshes are tested against the solid ones but leave no depth, so one cannot cut
    // away another drawn later. They blend in list order.
    glDepthMask(GL_FALSE);
    drawBatches(v.transparent);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  // Outside the block above, so a view with effects but no meshes still shows them.
  g.DrawEffects(v);
  glBindVertexArray(0);
  g.CheckErrors("drawing a camera");
}

// Makes sure the index buffer covers this many quads. The pattern never changes, so it is written
// again only on growth. Leaves effectVao bound.
void GlRenderer::Impl::EnsureQuadIndices(size_t quads) {
  if (quads <= quadCapacity) return;
  quadCapacity = std::max(quads, quadCapacity * 2);
  std::vector<uint32_t> idx;
  idx.reserve(quadCapacity * 6);
  // Two triangles per quad sharing the corners 0 and 2: quad 1 gives 4, 5, 6 and 4, 6, 7.
  for (uint32_t q = 0; q < quadCapacity; ++q)
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
  // The index binding is stored in the vertex array that is bound, so without this line another
  // one would be altered.
  glBindVertexArray(effectVao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
               idx.data(), GL_STATIC_DRAW);
}

// Vertices come four to a quad. Both lists share one buffer, blended first and additive behind it,
// and go out in at most two draw calls.
void GlRenderer::Impl::DrawEffects(const ViewDrawList& v) {
  const size_t total = v.blendedEffects.size() + v.additiveEffects.size();
  if (total == 0) return;
  EnsureQuadIndices(total / 4);
  glBindVertexArray(effectVao);
  glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
  const size_t bytes = total * sizeof(EffectVertex);
  if (bytes > effectCapacity) effectCapacity = std::max(bytes, effectCapacity * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectCapacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0,
                  static_cast<GLsizeiptr>(v.blendedEffects.size() * sizeof(EffectVertex)),
                  v.blendedEffects.data());
  glBufferSubData(GL_ARRAY_BUFFER,
                  static_cast<GLintptr>(v.blendedEffects.size() * sizeof(EffectVertex)),
                  static_cast<GLsizeiptr>(v.additiveEffects.size() * sizeof(EffectVertex)),
                  v.additiveEffects.data());
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  // An effect quad should show from whichever side it is seen.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glUseProgram(effect.id);
  glUniformMatrix4fv(effect["uViewProjection"], 1, GL_FALSE, v.viewProjection.m);
  SetVec3(effect["uEye"], v.eye);
  SetRgb(effect["uFogColor"], v.fogColor);
  glUniform1f(effect["uFogDensity"], v.fogDensity);
  auto draw = [&](size_t firstVertex, size_t vertices, bool additive) {
    if (vertices == 0) return;
    // Additive quads add their light without dimming what lies behind, so their order among
    // themselves does not matter, unlike that of the blended ones.
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glUniform1i(effect["uAdditive"], additive ? 1 : 0);
    // Four vertices have six indices: the first vertex 8 is quad 2, so index 12, at byte 48.
    const size_t firstIndex = firstVertex / 4 * 6;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices / 4 * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(firstIndex * sizeof(uint32_t)));
    ++stats.drawCalls;
    stats.vertices += static_cast<int64_t>(vertices);
  };
  draw(0, v.blendedEffects.size(), false);
  draw(v.blendedEffects.size(), v.additiveEffects.size(), true);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// ---------------------------------------------------------------------------------------------
// The 2D layer

GLuint GlRenderer::Impl::PictureTexture(const Texture& texture, GpuPicture** out) {
  // The size is part of the key because the picture is painted for it: one name at two sizes makes
  // two textures.
  const std::string key = texture.name() + "|" + std::to_string(texture.width()) + "x" +
                          std::to_string(texture.height());
  auto it = pictures.find(key);
  if (it == pictures.end()) {
    // Painting and uploading happen the first time a picture is drawn, and later requests find it
    // in the map.
    const platform::Picture pic = PaintPicture(texture.name(), texture.width(), texture.height());
    GpuPicture gp;
    gp.width = pic.width;
    gp.height = pic.height;
    gp.border = pic.border;
    glGenTextures(1, &gp.texture);
    glBindTexture(GL_TEXTURE_2D, gp.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pic.width, pic.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pic.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    it = pictures.emplace(key, gp).first;
  }
  // The entry stays where it is while others are added, so the caller may keep the pointer.
  if (out) *out = &it->second;
  return it->second.texture;
}

// An atlas is uploaded once per id, so glyphs that change its pixels need to come with a new id to
// be seen.
GLuint GlRenderer::Impl::AtlasTexture(const Font::Atlas& atlas) {
  auto it = atlases.find(atlas.id);
  if (it != atlases.end()) return it->second;
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // One byte per pixel here, so a row of 301 bytes is not a multiple of 4, and GL's default would
  // read it as 304 and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas.pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Coverage reads as white with that much alpha, so text tints like any picture.
  const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  atlases.emplace(atlas.id, t);
  return t;
}

// Adds whole triangles to the end of the list. A run ends when the texture changes, even if that
// texture was used before, because later shapes must cover earlier ones: textures A, A, B, A make
// three segments.
void GlRenderer::Impl::Emit(GLuint texture, const OverlayVertex* v, size_t n) {
  if (segments.empty() || segments.back().texture != texture)
    segments.push_back({texture, static_cast<GLint>(overlayVertices.size()), 0});
  overlayVertices.insert(overlayVertices.end(), v, v + n);
  segments.back().count += static_cast<GLsizei>(n);
}

void GlRenderer::Impl::Rect(GLuint texture, float x0, float y0, float x1, float y1, float u0,
                            float v0, float u1, float v1, uint32_t color) {
  const OverlayVertex q[6] = {{x0, y0, u0, v0, color}, {x1, y0, u1, v0, color},
                              {x1, y1, u1, v1, color}, {x0, y0, u0, v0, color},
                              {x1, y1, u1, v1, color}, {x0, y1, u0, v1, color}};
  Emit(texture, q, 6);
}

// Adds a picture stretched over r. fill below 1 shows only part of it, cropping the texture by the
// same share instead of squeezing it, and in that case the border is ignored.
void GlRenderer::Impl::Picture(const Brush& b, const ScreenRect& r, uint32_t color, float fill,
                               FillMethod method) {
  const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
  // Also keeps uAt and vAt from dividing by a zero width or height.
  if (fill <= 0 || r.width <= 0 || r.height <= 0) return;
  auto uAt = [&](float x) { return b.u0 + (b.u1 - b.u0) * (x - x0) / r.width; };
  auto vAt = [&](float y) { return b.v0 + (b.v1 - b.v0) * (y - y0) / r.height; };
  if (fill < 1) {
    if (method == FillMethod::kHorizontal) {
      // Keeps the left part: a width of 200 with fill 0.25 ends 50 pixels in, at a quarter of the
      // texture.
      const float xe = x0 + r.width * fill;
      Rect(b.texture, x0, y0, xe, y1, b.u0, b.v0, uAt(xe), b.v1, color);
    } else if (method == FillMethod::kVertical) {
      // Grows from the bottom up, so the lower edge stays and the top moves.
      const float ys = y1 - r.height * fill;
      Rect(b.texture, x0, ys, x1, y1, b.u0, vAt(ys), b.u1, b.v1, color);
    } else {
      // A fan from the middle, clockwise from straight up, meeting the rectangle's edge.
      const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = r.width / 2, hh = r.height / 2;
      // A full turn would take 64 slices, so a fill of 0.25 takes 16; tiny fills still get two.
      const int steps = std::max(2, static_cast<int>(std::ceil(64 * fill)));
      auto edge = [&](float a) {
        // Screen y grows downward, so the minus makes angle 0 point up and rising angles turn
        // clockwise.
        const float dx = std::sin(a), dy = -std::cos(a);
        // Takes the nearer of the distances to a side edge and to a top or bottom edge. With half
        // sizes 50 and 20 at 45 degrees these are 70.7 and 28.3, so the ray stops 20 across and 20
        // up. The large number replaces a division by almost zero.
        const float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f,
                                 std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f);
        return std::pair<float, float>{cx + dx * t, cy + dy * t};
      };
      const float total = 2 * kPi * fill;
      for (int i = 0; i < steps; ++i) {
        const auto [ax, ay] = edge(total * static_cast<float>(i) / static_cast<float>(steps));
        const auto [bx, by] = edge(total * static_cast<float>(i + 1) / static_cast<float>(steps));
        const OverlayVertex t[3] = {{cx, cy, uAt(cx), vAt(cy), color},
                                    {ax, ay, uAt(ax), vAt(ay), color},
                                    {bx, by, uAt(bx), vAt(by), color}};
        Emit(b.texture, t, 3);
      }
    }
    return;
  }
  if (b.border <= 0) {
    Rect(b.texture, x0, y0, x1, y1, b.u0, b.v0, b.u1, b.v1, color);
    return;
  }
  // Nine pieces: the corners keep their pixels, the edges and middle stretch.
  const float bx = std::min(static_cast<float>(b.border), r.width / 2);
  // Held to half the size, so the borders of a small rectangle meet in the middle instead of
  // overlapping.
  const float by = std::min(static_cast<float>(b.border), r.height / 2);
  // The border's share of the texture: 8 pixels of a 32 pixel wide picture are a quarter of its u
  // range.
  const float bu = static_cast<float>(b.border) / static_cast<float>(b.width) * (b.u1 - b.u0);
  const float bv = static_cast<float>(b.border) / static_cast<float>(b.height) * (b.v1 - b.v0);
  const float xs[4] = {x0, x0 + bx, x1 - bx, x1};
  const float ys[4] = {y0, y0 + by, y1 - by, y1};
  const float us[4] = {b.u0, b.u0 + bu, b.u1 - bu, b.u1};
  const float vs[4] = {b.v0, b.v0 + bv, b.v1 - bv, b.v1};
  // Columns or rows without extent are left out, such as the middle of a rectangle only two
  // borders wide.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
        Rect(b.texture, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1],
             color);
}

// Adds a filled circle when inner is 0 or less, otherwise a ring between the two radii.
void GlRenderer::Impl::Disc(float cx, float cy, float inner, float outer, uint32_t color) {
  if (outer <= 0) return;
  // Larger circles get more sides: radius 20 gives the minimum of 24, 100 gives 60, and 300 would
  // give 180 but is held to 160.
  const int steps = std::clamp(static_cast<int>(outer * 0.6f), 24, 160);
  // The same colour with its alpha byte, the top one, set to zero, so the fade goes to transparent
  // without shifting toward black.
  const uint32_t clear = color & 0x00FFFFFFu;
  // One pixel of fade on each edge keeps the circle smooth without multisampling.
  const float outerFade = outer + 1;
  const float innerFade = std::max(0.0f, inner - 1);
  auto point = [&](int i, float r) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(steps);
    return std::pair<float, float>{cx + std::cos(a) * r, cy + std::sin(a) * r};
  };
  // A closed strip of quads from radius r0 to r1, its colour running from c0 to c1. The texture
  // coordinates stay in the middle of the white pixel.
  auto band = [&](float r0, float r1, uint32_t c0, uint32_t c1) {
    for (int i = 0; i < steps; ++i) {
      const auto [ax, ay] = point(i, r0);
      const auto [bx, by] = point(i + 1, r0);
      const auto [cx1, cy1] = point(i + 1, r1);
      const auto [dx, dy] = point(i, r1);
      const OverlayVertex q[6] = {{ax, ay, 0.5f, 0.5f, c0},   {bx, by, 0.5f, 0.5f, c0},
                                  {cx1, cy1, 0.5f, 0.5f, c1}, {ax, ay, 0.5f, 0.5f, c0},
                                  {cx1, cy1, 0.5f, 0.5f, c1}, {dx, dy, 0.5f, 0.5f, c1}};
      Emit(whiteTexture, q, 6);
    }
  };
  if (inner <= 0) {
    for (int i = 0; i < steps; ++i) {
      const auto [ax, ay] = point(i, outer);
      const auto [bx, by] = point(i + 1, outer);
      const OverlayVertex t[3] = {
          {cx, cy, 0.5f, 0.5f, color}, {ax, ay, 0.5f, 0.5f, color}, {bx, by, 0.5f, 0.5f, color}};
      Emit(whiteTexture, t, 3);
    }
  } else {
    band(inner, outer, color, color);
    // The inner fade runs toward the centre and the outer one away from it, so the full colour
    // still spans exactly inner to outer.
    band(innerFade, inner, clear, color);
  }
  band(outer, outerFade, color, clear);
}

// The rectangle and sizes are scaled before the layout, not after, so glyphs are placed directly
// in window pixels.
void GlRenderer::Impl::Text(const Draw2D::Command& c, float scale) {
  Font& font = Font::Default();
  Font::Layout layout;
  const ScreenRect r{c.rect.x * scale, c.rect.y * scale, c.rect.width * scale,
                     c.rect.height * scale};
  // A minimum size above 0 chooses the layout that may shrink the text to fit the rectangle; the
  // wrap setting counts only in the other one.
  const bool laidOut =
      c.minSize > 0 ? font.LayOutToFit(r, c.text, c.size * scale, c.minSize * scale, c.color,
                                       c.alignment, layout)
                    : font.LayOut(r, c.text, c.size * scale, c.color, c.alignment, c.wrap, layout);
  if (!laidOut) return;
  if (layout.glyphs.empty()) return;
  // The atlas is looked at only once there is at least one glyph, so empty text never touches it.
  const GLuint t = AtlasTexture(*layout.atlas);
  for (const Font::PlacedGlyph& g : layout.glyphs)
    Rect(t, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, PackColor(g.color));
}

// Uploads the gathered vertices and draws them segment by segment in the order they were added.
// Expects DrawOverlay to have set the program and blending.
void GlRenderer::Impl::FlushOverlay() {
  if (overlayVertices.empty()) return;
  glBindVertexArray(overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
  const size_t bytes = overlayVertices.size() * sizeof(OverlayVertex);
  if (bytes > overlayCapacity) overlayCapacity = std::max(bytes, overlayCapacity * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayCapacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), overlayVertices.data());
  glActiveTexture(GL_TEXTURE0);
  for (const Segment& s : segments) {
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glDrawArrays(GL_TRIANGLES, s.first, s.count);
    ++stats.drawCalls;
    stats.vertices += s.count;
  }
  // Both go together, since segments index into the vertices. Clearing keeps the memory, which
  // spares the next frame the allocations.
  overlayVertices.clear();
  segments.clear();
}

// Draws the commands, then the gui list on top, in the order given. Uses the size from the last
// BeginFrame, with coordinates multiplied by scale.
void GlRenderer::DrawOverlay(const std::vector<Draw2D::Command>& commands,
                             const std::vector<Gui::Draw>& gui, float scale) {
  if (commands.empty() && gui.empty()) return;
  Impl& g = *impl_;
  // Nothing is sorted by depth here: what comes later covers what came before.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(g.overlay.id);
  const Mat4 screen = Mat4::ScreenPixels(static_cast<float>(g.width), static_cast<float>(g.height));
  glUniformMatrix4fv(g.overlay["uScreen"], 1, GL_FALSE, screen.m);

  auto brushFor = [&](const std::shared_ptr<Texture>& texture) {
    // No texture means a plain colour: the four equal coordinates keep the whole rectangle on the
    // white pixel, and a border of 0 avoids the nine pieces.
    if (!texture) return Brush{g.whiteTexture, 0.5f, 0.5f, 0.5f, 0.5f, 0, 1, 1};
    GpuPicture* p = nullptr;
    const GLuint t = g.PictureTexture(*texture, &p);
    return Brush{t, 0, 0, 1, 1, p->border, p->width, p->height};
  };
  auto scaled = [&](const ScreenRect& r) {
    return ScreenRect{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
  };
  for (const Draw2D::Command& c : commands) {
    switch (c.kind) {
      case Draw2D::Command::Kind::kQuad:
        g.Picture(brushFor(c.texture), scaled(c.rect), PackColor(c.color), c.fill, c.fillMethod);
        break;
      case Draw2D::Command::Kind::kText:
        g.Text(c, scale);
        break;
      // Both kinds go the same way; the inner radius alone decides between disc and ring.
      case Draw2D::Command::Kind::kCircle:
      case Draw2D::Command::Kind::kRing:
        g.Disc(c.centerX * scale, c.centerY * scale, c.innerRadius * scale, c.radius * scale,
               PackColor(c.color));
        break;
    }
  }
  // With a fill of 1 the method is never looked at.
  for (const Gui::Draw& d : gui)
    g.Picture(brushFor(d.texture), scaled(d.rect), PackColor(d.color), 1, FillMethod::kHorizontal);
  g.FlushOverlay();
  glDisable(GL_BLEND);
  // Depth writes have to be on again, or the next depth clear would do nothing.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  g.CheckErrors("drawing the interface");
}

// ---------------------------------------------------------------------------------------------
// Offscreen pictures and reading back

bool GlRenderer::BeginOffscreen(int width, int height) {
  Impl& g = *impl_;
  // Sizes beyond what the GL allows are refused before anything is bound, so a false from this
  // check leaves the state as it was.
  GLint maxSize = 0, maxViewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
  if (width < 1 || height < 1 || width > maxSize || height > maxSize || width > maxViewport[0] ||
      height > maxViewport[1])
    return false;
  // Made on first use, so a program that never draws offscreen pays nothing.
  if (!g.fbo) {
    glGenFramebuffers(1, &g.fbo);
    glGenRenderbuffers(1, &g.fboColor);
    glGenRenderbuffers(1, &g.fboDepth);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  // Storage is kept from call to call while the size stays the same.
  if (g.fboWidth != width || g.fboHeight != height) {
    glBindRenderbuffer(GL_RENDERBUFFER, g.fboColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, g.fboDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.fboColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.fboDepth);
    g.fboWidth = width;
    g.fboHeight = height;
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Forgetting the size makes the next call set up the storage afresh, even for the same
    // dimensions.
    g.fboWidth = g.fboHeight = 0;
    return false;
  }
  g.inOffscreen = true;
  return true;
}

bool GlRenderer::offscreen() const {
  return impl_->inOffscreen;
}

// Copies the offscreen colours to the window and makes the window the target again. Without a
// matching BeginOffscreen it does nothing.
void GlRenderer::EndOffscreen(int windowWidth, int windowHeight) {
  Impl& g = *impl_;
  if (!g.inOffscreen) return;
  g.inOffscreen = false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Stretches with smoothing when the window's size differs from the picture's; depth is not
  // copied.
  glBlitFramebuffer(0, 0, g.fboWidth, g.fboHeight, 0, 0, windowWidth, windowHeight,
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  g.CheckErrors("copying the offscreen picture");
}

// Fills rgba with tightly packed rows, top row first. On failure it returns false and leaves rgba
// as it was.
bool GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
  if (width < 1 || height < 1) return false;
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> raw(row * static_cast<size_t>(height));
  // Rows are packed without padding, to match the row size computed above.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // In the window this reads the back buffer, so it has to happen before the buffers are swapped,
  // after which its contents are undefined.
  glReadBuffer(impl_->inOffscreen ? GL_COLOR_ATTACHMENT0 : GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL reads from the bottom row up; pictures go from the top. The window has no alpha worth
  // keeping.
  rgba.resize(raw.size());
  // Of three rows, row 0 comes from raw row 2, row 1 from row 1 and row 2 from row 0.
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + static_cast<size_t>(y) * row,
                raw.data() + static_cast<size_t>(height - 1 - y) * row, row);
  // Every fourth byte, starting at the third index, is alpha; full opacity keeps a saved picture
  // from looking see-through.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace platform
