import { mergeCatalogue, type CatalogueTree } from "../mergeCatalogue";

export default mergeCatalogue(import.meta.glob<CatalogueTree>("../../locales/zh/*.json", { eager: true, import: "default" }));
