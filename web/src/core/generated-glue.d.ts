// Types of the Emscripten glue that the build copies into src/core/generated/.
declare module "*/generated/kwintar-core.mjs" {
  const createKwintarCore: import("./abi").CreateKwintarCore;
  export default createKwintarCore;
}
