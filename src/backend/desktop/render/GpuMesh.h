#pragma once
// A mesh in GPU buffers: positions and normals, indexed triangles.

#include "backend/desktop/render/GlHeaders.h"
#include "backend/desktop/render/MeshFactory.h"

namespace backend::desktop {

class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void upload(const MeshData& mesh);
    void draw() const;
    bool empty() const { return m_count == 0; }

private:
    GLuint m_vao = 0, m_vbo = 0, m_ebo = 0;
    GLsizei m_count = 0;
};

} // namespace backend::desktop
