// The workspace library's anchor: modules of this folder add their own files.
namespace app::workspace {}
