/*
 * Stores shader properties in one list per value type and moves materials in and out of records.
 * The getters return a neutral value for a missing property, so telling "unset" from "set to zero"
 * takes one of the Has methods. A texture lives in two parallel lists, one of names and one of
 * run-time objects, and both SetTexture() overloads write both lists to keep them in step.
 * VisitField() decides whether a material travels as a library name or as a full inline record.
 */
#include "engine/render/Material.h"

#include "engine/core/JsonFields.h"
#include "engine/render/MaterialLibrary.h"

namespace Corvel
{

Material::Material(std::string name, std::string shader) : name(std::move(name)), shader(std::move(shader)) {}

void Material::SetFloat(std::string_view property, float value)
{
    SetProperty(m_floats, property, value);
}

float Material::GetFloat(std::string_view property) const
{
    const float* value = FindProperty(m_floats, property);
    return value != nullptr ? *value : 0.0f;
}

void Material::SetColor(std::string_view property, const glm::vec4& value)
{
    SetProperty(m_colors, property, value);
}

glm::vec4 Material::GetColor(std::string_view property) const
{
    const glm::vec4* value = FindProperty(m_colors, property);
    return value != nullptr ? *value : glm::vec4(0.0f);
}

void Material::SetTexture(std::string_view property, std::string texture)
{
    SetProperty(m_textures, property, std::move(texture));
    // Drops an object set earlier at run time, which GetTextureObject() would otherwise prefer
    // over the new name.
    SetProperty(m_textureObjects, property, TexturePtr());
}

std::string Material::GetTexture(std::string_view property) const
{
    const std::string* value = FindProperty(m_textures, property);
    return value != nullptr ? *value : std::string();
}

void Material::SetTexture(std::string_view property, TexturePtr texture)
{
    // The name is stored too, so HasProperty() and GetTexture() see run-time textures; a null
    // texture leaves an entry with an empty name.
    SetProperty(m_textures, property, texture ? texture->name : std::string());
    SetProperty(m_textureObjects, property, std::move(texture));
}

TexturePtr Material::GetTextureObject(std::string_view property) const
{
    // An entry can exist and hold null, after a texture was set by name, so both the entry and its
    // pointer are tested before falling back to the library.
    if (const TexturePtr* texture = FindProperty(m_textureObjects, property); texture != nullptr && *texture)
    {
        return *texture;
    }
    const std::string* name = FindProperty(m_textures, property);
    return name != nullptr && !name->empty() ? TextureLibrary::Find(*name) : nullptr;
}

void Material::SetMatrix(std::string_view property, const glm::mat4& value)
{
    SetProperty(m_matrices, property, value);
}

glm::mat4 Material::GetMatrix(std::string_view property) const
{
    const glm::mat4* value = FindProperty(m_matrices, property);
    return value != nullptr ? *value : glm::mat4(1.0f);
}

void Material::SetVector(std::string_view property, const glm::vec4& value)
{
    SetProperty(m_vectors, property, value);
}

glm::vec4 Material::GetVector(std::string_view property) const
{
    const glm::vec4* value = FindProperty(m_vectors, property);
    return value != nullptr ? *value : glm::vec4(0.0f);
}

bool Material::HasProperty(std::string_view property) const
{
    // Matrices are not consulted here; HasMatrix() answers for them.
    return FindProperty(m_floats, property) != nullptr || FindProperty(m_colors, property) != nullptr ||
           FindProperty(m_textures, property) != nullptr || FindProperty(m_vectors, property) != nullptr;
}

void Material::Fields(FieldVisitor& v)
{
    v("name", name);
    v("shader", shader);
    v("floats", m_floats);
    v("colors", m_colors);
    v("textures", m_textures);
    v("vectors", m_vectors);
}

void VisitField(FieldVisitor& v, std::string_view name, MaterialPtr& material)
{
    if (v.reading())
    {
        // A plain string names a shared material of the library.
        if (auto* reader = dynamic_cast<JsonFieldReader*>(&v))
        {
            if (const nlohmann::json* node = reader->Find(name); node != nullptr && node->is_string())
            {
                const std::string materialName = node->get<std::string>();
                MaterialPtr shared = MaterialLibrary::Find(materialName);
                if (!shared)
                {
                    reader->Fail(name, "a material of content/materials (no material named \"" +
                                           materialName + "\")");
                }
                std::string consumed;
                // Find() only peeked at the node, so the string is also read through the visitor,
                // and the copy is then dropped.
                v.Value(name, FieldRef(&consumed));
                material = std::move(shared);
                return;
            }
        }
        // The fields are read into a copy, and the slot is switched to it only once the object has
        // been entered. Other holders of the old material see no change, and a record that leaves
        // out a field keeps the old value.
        auto loaded = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
        if (v.EnterObject(name))
        {
            loaded->Fields(v);
            v.ExitObject();
            material = std::move(loaded);
        }
        return;
    }
    // A named field can be left out, but a list slot comes with an empty name and must still
    // produce an entry.
    if (!material && !name.empty())
    {
        return;
    }
    // A library material is written by name so that copies keep sharing it.
    if (material && MaterialLibrary::Find(material->name) == material)
    {
        std::string shared = material->name;
        v.Value(name, FieldRef(&shared));
        return;
    }
    // An empty slot of a material list is written as a default material to keep the slots' order.
    Material empty;
    Material& written = material ? *material : empty;
    if (v.EnterObject(name))
    {
        written.Fields(v);
        v.ExitObject();
    }
}

} // namespace Corvel
