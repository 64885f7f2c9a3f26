// Instantiates the real core module: hands the compiled engine to the glue.
import createKwintarCore from "./generated/kwintar-core.mjs";
import type { KwintarCoreModule } from "./abi";
import { takeCompiledCore } from "./module-compile";

export async function instantiate(): Promise<KwintarCoreModule> {
  const module = await takeCompiledCore();
  return new Promise<KwintarCoreModule>((resolve, reject) => {
    createKwintarCore({
      // The glue would otherwise wait forever on an instance that failed to start.
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(module, imports).then(
          (instance) => receive(instance, module),
          reject,
        );
        return {};
      },
      print: (text) => console.info(text),
      printErr: (text) => console.warn(text),
    }).then(resolve, reject);
  });
}
