// The Asset Hub: the per-asset dialog that the positions list opens.
export { AssetHubDialog, type AssetHubDialogProps } from "./AssetHubDialog";
