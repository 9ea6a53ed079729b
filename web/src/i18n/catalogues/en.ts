import { mergeCatalogue, type CatalogueTree } from "../mergeCatalogue";

export default mergeCatalogue(import.meta.glob<CatalogueTree>("../../locales/en/*.json", { eager: true, import: "default" }));
