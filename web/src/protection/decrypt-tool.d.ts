// The offline decryption page, made by the build from src/protection/decrypt-tool/main.ts.
declare module "virtual:kwintar-decrypt-tool" {
  const html: string;
  export default html;
}
